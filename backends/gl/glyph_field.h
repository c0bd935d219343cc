// A glyph's signed distance field from its outline. stb_truetype's own
// leaves out cubic curves, the outlines of OpenType (CFF) fonts such as
// Inter and Noto Sans CJK, so this one flattens every curve into lines and
// measures to them. The same code bakes the game's atlases at build time
// and renders a system font's glyphs at run time.
#pragma once

// Its declarations; font_atlas.cpp (or the baking tool) holds its code.
#include <stb/stb_truetype.h>

namespace backends::gl {

struct FieldBox {
  int x = 0, y = 0;  // top-left texel in pixels, y down from the baseline
  int w = 0, h = 0;
};

// The box a glyph's field needs: its bitmap box at `scale` (pixels per font
// unit) grown by `padding` texels; empty for a glyph with no outline.
FieldBox GlyphFieldBox(const stbtt_fontinfo& font, int glyph, float scale, int padding);

// Writes the field into `out` (box.w × box.h texels, rows top to bottom):
// `onEdge` on the outline, `perTexel` more for each texel inside, less
// outside, clamped to 0–255, as stbtt_GetGlyphSDF would.
void GlyphField(const stbtt_vertex* outline, int count, float scale, const FieldBox& box,
                int onEdge, float perTexel, unsigned char* out);

}  // namespace backends::gl
