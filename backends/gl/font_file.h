// Reading a font file and checking it before the font parser sees it. The
// parser trusts every offset and length a file names, so a file cut short
// (a failed copy, a full disk) would make it read past the end of its
// buffer. The check walks the structures the parser reads when a font is
// opened and when a glyph is looked up, measured, or outlined: the
// collection's header, the table directory, the tables it needs, their
// sizes, the character map, and every glyph's place in its table. A file
// that passes names nothing outside itself.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace backends::gl {

// More than any font the game loads (the CJK collection is 20 MB).
inline constexpr std::size_t kMaxFontFileBytes = std::size_t{64} << 20;

// The whole of a regular file (links followed, as a font folder's may be);
// false with the reason when it is missing, no regular file, too large or
// unreadable. Never blocks on a pipe.
bool ReadFontFile(const std::string& path, std::vector<unsigned char>& out, std::string& error);

// Empty when face `face` of a TrueType or OpenType file (or collection) is
// whole; otherwise what is wrong with it ("cut short: the table glyf ends
// past the file's end").
std::string FontFileProblem(std::span<const unsigned char> data, int face);

}  // namespace backends::gl
