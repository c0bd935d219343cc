/*
 * Loads a font file into memory and judges whether its offsets, lengths and counts stay inside it.
 * ReadFontFile fetches the bytes and FontFileProblem examines them; neither calls the other, so a
 * caller runs them in that order and takes an empty string as a pass. FontFileProblem finds the
 * face, then its tables, then hands the outlines to GlyphFits or CheckCff and the character map to
 * CheckCharacterMap. Bytes does the bounds checking underneath: a read that would leave its span
 * yields nothing, and the callers turn that into a reason. The checks build on each other, as
 * later steps dereference reads that earlier ones have shown to fit.
 */
#include "backends/gl/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>

namespace backends::gl {

// The size from fstat bounds the read, so a file that grows meanwhile is taken only up to that
// size. An empty regular file succeeds with an empty buffer, which FontFileProblem then rejects.
// On failure `out` is left empty; `error` is written only on failure.
bool ReadFontFile(const std::string& path, std::vector<unsigned char>& out, std::string& error) {
  out.clear();
  // O_NONBLOCK keeps the open of a pipe without a writer from waiting; the regular-file test below
  // then turns the pipe away. O_CLOEXEC keeps the descriptor out of programs the process starts.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the font file " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Asked of the open descriptor, not the path, so the answer is about the very file that is read
  // below even if the path is replaced meanwhile.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) {
    error = "the font file " + path + " is not a regular file";
  } else if (static_cast<std::uint64_t>(st.st_size) > kMaxFontFileBytes) {
    error = "the font file " + path + " is larger than any font the game loads";
    ok = false;
  } else {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // One read may return fewer bytes than asked for, so the loop goes on from `got` until the
    // buffer is full, the file ends or an error other than an interruption comes.
    while (ok && got < out.size()) {
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = "cannot read the font file " + path + ": " + std::strerror(errno);
        ok = false;
      } else if (n == 0) {
        out.resize(got);  // it shrank since fstat; the check sees what is there
        break;
      } else {
        got += static_cast<std::size_t>(n);
      }
    }
  }
  ::close(fd);
  // Drops the partly filled buffer after a failed read, so no caller can mistake it for a font.
  if (!ok) out.clear();
  return ok;
}

namespace {

// Big-endian reads that stay inside a span: nothing when they would not.
class Bytes {
 public:
  explicit Bytes(std::span<const unsigned char> data) : data_(data) {}
  std::uint64_t size() const { return data_.size(); }
  // Compares by subtraction because at + n could wrap around: with 10 bytes, at 8 and n of 2^64 -
  // 1, the sum would come out as 7 and seem to fit. The first test keeps size() - at from going
  // below zero. A length of zero at the very end fits.
  bool Has(std::uint64_t at, std::uint64_t n) const { return at <= size() && n <= size() - at; }
  // Joins one to four bytes, the first being the highest: 01 02 read with n = 2 gives 0x0102, or
  // 258. An n outside that range gives nothing, as a read past the end does.
  std::optional<std::uint32_t> Get(std::uint64_t at, std::uint32_t n) const {
    if (n < 1 || n > 4 || !Has(at, n)) return std::nullopt;
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < n; ++i) v = (v << 8) | data_[static_cast<std::size_t>(at + i)];
    return v;
  }
  std::optional<std::uint32_t> U8(std::uint64_t at) const { return Get(at, 1); }
  std::optional<std::uint32_t> U16(std::uint64_t at) const { return Get(at, 2); }
  std::optional<std::uint32_t> U32(std::uint64_t at) const { return Get(at, 4); }
  // Does no check of its own: the range must already be known to fit, since subspan past the end
  // is undefined. Offsets in the result count from its own start, and its reads cannot reach the
  // bytes around it.
  Bytes Sub(std::uint64_t at, std::uint64_t n) const {
    return Bytes(data_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n)));
  }

 private:
  std::span<const unsigned char> data_;
};

// Packs four letters in the order U32 reads them, so a tag in the file compares as one number:
// "ttcf" is 0x74746366. The array of five is four letters and the closing zero, which is why "CFF
// " needs its trailing space.
constexpr std::uint32_t Tag(const char (&t)[5]) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(t[i]);
  return v;
}

// A CFF INDEX: its objects are [data + offset[i], data + offset[i+1]).
struct CffIndex {
  std::uint32_t count = 0, offSize = 0;
  std::uint64_t offsets = 0, data = 0, end = 0;
  // Dereferences without a test, so it may be called only on an INDEX that ReadIndex returned,
  // with the same `cff` and with i from 0 to count inclusive. An empty INDEX has no offsets to ask
  // for.
  std::uint64_t Offset(const Bytes& cff, std::uint32_t i) const {
    return data + *cff.Get(offsets + std::uint64_t{i} * offSize, offSize);
  }
};

// The INDEX at `at` when it lies inside `cff` with rising offsets.
std::optional<CffIndex> ReadIndex(const Bytes& cff, std::uint64_t at) {
  CffIndex index;
  const auto count = cff.U16(at);
  if (!count) return std::nullopt;
  index.count = *count;
  // An empty INDEX is its two count bytes alone, with no offset size or offsets after them.
  if (index.count == 0) {
    index.end = at + 2;
    return index;
  }
  const auto offSize = cff.U8(at + 2);
  if (!offSize || *offSize < 1 || *offSize > 4) return std::nullopt;
  index.offSize = *offSize;
  index.offsets = at + 3;
  // Offsets count from one, from the byte before the objects.
  index.data = index.offsets + std::uint64_t{index.count + 1} * index.offSize - 1;
  std::uint32_t previous = 1;
  // Runs to count inclusive, as there is one more offset than objects; the last one closes the
  // last object. Equal neighbours are allowed and mean an empty object.
  for (std::uint32_t i = 0; i <= index.count; ++i) {
    const auto o = cff.Get(index.offsets + std::uint64_t{i} * index.offSize, index.offSize);
    if (!o || *o < previous || (i == 0 && *o != 1)) return std::nullopt;
    previous = *o;
  }
  if (!cff.Has(index.data + 1, previous - 1)) return std::nullopt;
  index.end = index.data + previous;
  return index;
}

// One DICT token: an operator (its code, 12 x as 0x100 | x) or an integer
// operand (a real reads as nothing usable).
struct Token {
  bool isOperator = false;
  std::uint32_t op = 0;
  std::optional<std::int64_t> value;
};
// Moves `at` past the token it returns. Nothing comes back for a token cut off by the end of the
// DICT or for a first byte that starts no token (22 to 27, 31 and 255), and ReadDict then gives up
// on the whole DICT.
std::optional<Token> NextToken(const Bytes& dict, std::uint64_t& at) {
  const auto b0 = dict.U8(at);
  if (!b0) return std::nullopt;
  Token t;
  if (*b0 <= 21) {
    t.isOperator = true;
    t.op = *b0;
    ++at;
    // Code 12 is an escape whose second byte names the operator: 12 36 becomes 0x124, which cannot
    // collide with the one-byte codes up to 21.
    if (*b0 == 12) {
      const auto b1 = dict.U8(at++);
      if (!b1) return std::nullopt;
      t.op = 0x100 | *b1;
    }
  } else if (*b0 == 28 || *b0 == 29) {
    const std::uint32_t n = *b0 == 28 ? 2 : 4;
    const auto raw = dict.Get(at + 1, n);
    if (!raw) return std::nullopt;
    // The casts through the signed type of the same width restore the sign: FF FF reads as 65535
    // and becomes -1.
    t.value = n == 2 ? std::int64_t{static_cast<std::int16_t>(*raw)}
                     : std::int64_t{static_cast<std::int32_t>(*raw)};
    at += 1 + n;
  } else if (*b0 == 30) {  // a real: nibbles up to an 0xf
    for (++at;;) {
      const auto b = dict.U8(at++);
      if (!b) return std::nullopt;
      // Either half of a byte may hold the end mark. The number itself is dropped and `value`
      // stays empty, but the token still counts as an operand, so one after it keeps its position.
      if ((*b & 0xf) == 0xf || (*b >> 4) == 0xf) break;
    }
  } else if (*b0 >= 32 && *b0 <= 246) {
    // One byte covers -107 to 107: 139 is 0 and 246 is 107.
    t.value = std::int64_t{*b0} - 139;
    ++at;
  } else if (*b0 >= 247 && *b0 <= 254) {
    const auto b1 = dict.U8(at + 1);
    if (!b1) return std::nullopt;
    // Two bytes carry on where one stops: 247 0 is 108 and 250 255 is 1131, while 251 0 is -108
    // and 254 255 is -1131.
    t.value = *b0 <= 250 ? (std::int64_t{*b0} - 247) * 256 + *b1 + 108
                         : -(std::int64_t{*b0} - 251) * 256 - *b1 - 108;
    at += 2;
  } else {
    return std::nullopt;
  }
  return t;
}

// The first two operands of each operator of interest, by operator.
struct Dict {
  // The first entry wins when an operator is repeated. Nothing is returned both for an absent
  // operator and for an operand that is missing or a real, so callers treat these cases alike.
  std::optional<std::int64_t> Operand(std::uint32_t op, int i) const {
    for (const auto& [o, a, b] : entries) {
      if (o == op) return i == 0 ? a : b;
    }
    return std::nullopt;
  }
  std::vector<std::tuple<std::uint32_t, std::optional<std::int64_t>, std::optional<std::int64_t>>>
      entries;
};
// Operands come before their operator, so they are held until it arrives and then reset, lest they
// leak into the next one. Those past the second are read but dropped; no check here asks for more.
std::optional<Dict> ReadDict(const Bytes& dict) {
  Dict d;
  std::optional<std::int64_t> operands[2];
  int n = 0;
  for (std::uint64_t at = 0; at < dict.size();) {
    const auto t = NextToken(dict, at);
    if (!t) return std::nullopt;
    if (t->isOperator) {
      d.entries.emplace_back(t->op, operands[0], operands[1]);
      operands[0] = operands[1] = std::nullopt;
      n = 0;
    } else if (n < 2) {
      operands[n++] = t->value;
    }
  }
  return d;
}

// Offsets in a DICT are signed and may be absent, so both are ruled out before the cast. Zero
// passes, and a caller for whom zero means "none" has to test for it separately.
bool InTable(const Bytes& cff, std::optional<std::int64_t> v) {
  return v && *v >= 0 && static_cast<std::uint64_t>(*v) < cff.size();
}

// A DICT's private DICT and its local subroutines, if it names them.
bool PrivateFits(const Bytes& cff, const Dict& dict) {
  const auto size = dict.Operand(18, 0), offset = dict.Operand(18, 1);
  if (!size || !offset || *size == 0 || *offset == 0) return true;  // none: the parser skips it
  if (*size < 0 || !InTable(cff, offset) ||
      !cff.Has(static_cast<std::uint64_t>(*offset), static_cast<std::uint64_t>(*size)))
    return false;
  const auto priv =
      ReadDict(cff.Sub(static_cast<std::uint64_t>(*offset), static_cast<std::uint64_t>(*size)));
  if (!priv) return false;
  // The offset of the local subroutines counts from the start of the private DICT, not of the
  // table, hence the sum below. With the DICT at 1000 and an operand of 40, their INDEX must be at
  // 1040.
  const auto subrs = priv->Operand(19, 0);
  if (!subrs || *subrs == 0) return true;
  return *subrs > 0 && ReadIndex(cff, static_cast<std::uint64_t>(*offset + *subrs)).has_value();
}

// `numGlyphs` is the count the rest of the font claims; the outlines may be more but not fewer.
// Offsets count from the start of `cff`, so it must be the table alone, not the file. Returns an
// empty string when it fits.
std::string CheckCff(const Bytes& cff, std::uint32_t numGlyphs) {
  const std::string bad = "its CFF outlines are damaged";
  const auto hdrSize = cff.U8(2);
  if (!hdrSize) return bad;
  // The four INDEXes lie back to back after the header, each starting where the one before ends. A
  // failure leaves the later ones empty too, so testing the last covers them all.
  const auto names = ReadIndex(cff, *hdrSize);
  const auto topDicts = names ? ReadIndex(cff, names->end) : std::nullopt;
  const auto strings = topDicts ? ReadIndex(cff, topDicts->end) : std::nullopt;
  const auto globalSubrs = strings ? ReadIndex(cff, strings->end) : std::nullopt;
  if (!globalSubrs || topDicts->count == 0) return bad;
  const std::uint64_t from = topDicts->Offset(cff, 0), to = topDicts->Offset(cff, 1);
  const auto top = ReadDict(cff.Sub(from, to - from));
  if (!top || !PrivateFits(cff, *top)) return bad;
  const auto charStrings = top->Operand(17, 0);
  if (!InTable(cff, charStrings)) return bad;
  const auto glyphs = ReadIndex(cff, static_cast<std::uint64_t>(*charStrings));
  if (!glyphs || glyphs->count < numGlyphs) return bad;
  const auto fdArray = top->Operand(0x100 | 36, 0);
  // Without a font DICT array the top DICT's private DICT, checked above, is the only one, and
  // there is nothing more to look at.
  if (!fdArray || *fdArray == 0) return {};
  // A CID font: each glyph's font DICT is chosen by the FDSelect.
  const auto fdSelect = top->Operand(0x100 | 37, 0);
  if (!InTable(cff, fdArray) || !InTable(cff, fdSelect) || *fdSelect == 0) return bad;
  const auto fonts = ReadIndex(cff, static_cast<std::uint64_t>(*fdArray));
  if (!fonts) return bad;
  for (std::uint32_t i = 0; i < fonts->count; ++i) {
    const std::uint64_t a = fonts->Offset(cff, i), b = fonts->Offset(cff, i + 1);
    const auto fd = ReadDict(cff.Sub(a, b - a));
    if (!fd || !PrivateFits(cff, *fd)) return bad;
  }
  const std::uint64_t select = static_cast<std::uint64_t>(*fdSelect);
  const auto format = cff.U8(select);
  // Format 0 holds one byte for each glyph, the index of its font DICT.
  if (format == 0u) {
    for (std::uint32_t g = 0; g < numGlyphs; ++g) {
      const auto fd = cff.U8(select + 1 + g);
      if (!fd || *fd >= fonts->count) return bad;
    }
    return {};
  }
  if (format != 3u) return bad;
  const auto ranges = cff.U16(select + 1);
  // Format 3 holds three bytes a range, the first glyph and then the font DICT's index, and two
  // closing bytes after the last: 4 ranges need 14 bytes. The loop below relies on this when it
  // dereferences its reads.
  if (!ranges || !cff.Has(select + 3, std::uint64_t{*ranges} * 3 + 2)) return bad;
  for (std::uint32_t r = 0; r < *ranges; ++r) {
    if (*cff.U8(select + 3 + std::uint64_t{r} * 3 + 2) >= fonts->count) return bad;
  }
  return {};
}

// The character map the parser picks (the last Unicode one it knows) and
// what its lookups read.
std::string CheckCharacterMap(const Bytes& cmap) {
  const std::string bad = "its character map is damaged";
  const auto count = cmap.U16(2);
  if (!count || !cmap.Has(4, std::uint64_t{*count} * 8)) return bad;
  std::optional<std::uint32_t> chosen;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::uint64_t record = 4 + std::uint64_t{i} * 8;
    const std::uint32_t platform = *cmap.U16(record), encoding = *cmap.U16(record + 2);
    // A later match overwrites an earlier one, so the last suitable record decides. The choice
    // must agree with the parser's, or the map checked here would not be the one it reads.
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
      chosen = *cmap.U32(record + 4);
  }
  if (!chosen) return "it maps no Unicode characters";
  // An offset past the end is clamped to it, which gives an empty span instead of an invalid one;
  // the read of the format then fails and the map is reported as damaged.
  const Bytes sub = cmap.Sub(std::min<std::uint64_t>(*chosen, cmap.size()),
                             cmap.size() - std::min<std::uint64_t>(*chosen, cmap.size()));
  const auto format = sub.U16(0);
  if (!format) return bad;
  switch (*format) {
    case 0: {
      const auto length = sub.U16(2);
      return length && sub.Has(0, *length) ? "" : bad;
    }
    case 6: {
      const auto entries = sub.U16(8);
      return entries && sub.Has(10, std::uint64_t{*entries} * 2) ? "" : bad;
    }
    case 4: {
      const auto length = sub.U16(2), segX2 = sub.U16(6), range = sub.U16(8),
                 selector = sub.U16(10), shift = sub.U16(12);
      // The segment count is stored doubled, so an odd value cannot be right, and zero would leave
      // the lookup no segment to search.
      if (!length || !sub.Has(0, *length) || !segX2 || *segX2 == 0 || (*segX2 & 1)) return bad;
      const std::uint32_t segs = *segX2 / 2;
      // The lookup's binary search steps by these; they must be the ones
      // the segment count gives.
      std::uint32_t power = 1, log2 = 0;
      while (power * 2 <= segs) power *= 2, ++log2;
      // For 5 segments the doubled count is 10, power is 4 and log2 is 2, so the stored values
      // must be 8, 2 and 10 - 8 = 2.
      if (*range != power * 2 || *selector != log2 || *shift != *segX2 - *range) return bad;
      if (!sub.Has(0, 16 + std::uint64_t{segs} * 8)) return bad;
      // Segments with a range offset read their glyphs from the array
      // after it, up to the segment's last character.
      const std::uint64_t starts = 16 + std::uint64_t{segs} * 2,
                          offsets = 16 + std::uint64_t{segs} * 6;
      for (std::uint32_t i = 0; i < segs; ++i) {
        const std::uint32_t last = *sub.U16(14 + 2 * i), first = *sub.U16(starts + 2 * i),
                            offset = *sub.U16(offsets + 2 * i);
        // With offset 0 the segment reads nothing from the glyph array, and a segment whose first
        // character is above its last matches none. Skipping the latter also keeps last - first
        // from wrapping.
        if (offset == 0 || first > last) continue;
        // The range offset counts from its own place in the table. For characters 65 to 90 the
        // last read is 50 bytes after the first, and if that one fits, the earlier ones do too.
        if (!sub.Has(offsets + 2 * i + offset + 2 * std::uint64_t{last - first}, 2)) return bad;
      }
      return {};
    }
    case 12:
    case 13: {
      const auto groups = sub.U32(12);
      return groups && sub.Has(16, std::uint64_t{*groups} * 12) ? "" : bad;
    }
    default:  // 2 and the rest: the parser stops on them
      return "its character map is of a kind the game does not read";
  }
}

// A TrueType glyph's outline, read as the parser reads it, must end inside
// the glyph's own bytes; a composite's parts must be simple outlines or
// composites of them within a few levels (a part that names itself would
// never end).
struct Glyphs {
  Bytes glyf;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> places;  // [from, to) in glyf
};
// `depth` is how many composites lead here, 0 for a glyph checked in its own right. Places must
// already be filled for every glyph, as a part may name any of them.
bool GlyphFits(const Glyphs& all, std::uint32_t glyph, int depth) {
  if (glyph >= all.places.size()) return true;  // the parser draws nothing for it
  const auto [from, to] = all.places[glyph];
  if (from == to) return true;
  const Bytes g = all.glyf.Sub(from, to - from);
  const auto contours = g.U16(0);
  if (!contours) return false;
  const std::int16_t count = static_cast<std::int16_t>(*contours);
  if (count == 0) return true;
  if (count > 0) {
    const std::uint64_t ends = 10, n = static_cast<std::uint64_t>(count);
    const auto last = g.U16(ends + 2 * n - 2), instructions = g.U16(ends + 2 * n);
    if (!last || !instructions) return false;
    // The coordinates' size is known only after walking the flags. Example: one contour, last
    // point 3, no instructions, so flags start at 14. A flag byte 9 with repeat 3 covers all four
    // points and moves `at` to 16; each point takes two bytes for x and two for y, so the glyph
    // needs 32 bytes.
    std::uint64_t at = ends + 2 * n + 2 + *instructions, xBytes = 0, yBytes = 0;
    const std::uint64_t points = std::uint64_t{*last} + 1;
    std::uint32_t flags = 0, repeat = 0;
    for (std::uint64_t i = 0; i < points; ++i) {
      if (repeat == 0) {
        const auto f = g.U8(at++);
        if (!f) return false;
        flags = *f;
        if (flags & 8) {
          const auto r = g.U8(at++);
          if (!r) return false;
          repeat = *r;
        }
      } else {
        --repeat;
      }
      // Bit 2 means a one-byte step in x. Without it, bit 16 means x is unchanged and takes no
      // bytes; otherwise the step has two. The next line does the same for y with bits 4 and 32.
      xBytes += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
      yBytes += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
    }
    return g.Has(at, xBytes + yBytes);
  }
  // Tested after simple outlines have returned, so only nested composites count against the limit.
  // A part that leads back to itself gets here after eight levels and is refused.
  if (depth >= 8) return false;
  std::uint64_t at = 10;
  for (;;) {
    const auto flags = g.U16(at), part = g.U16(at + 2);
    if (!flags || !part || !(*flags & 2)) return false;  // only offsets, not matched points
    // Four bytes of flags and glyph index, then two offsets of two bytes or one byte each. The
    // branches below add the scale: one number, two, or a full 2 x 2 matrix, at two bytes a
    // number.
    at += 4 + ((*flags & 1) ? 4 : 2);
    if (*flags & 8)
      at += 2;
    else if (*flags & 64)
      at += 4;
    else if (*flags & 128)
      at += 8;
    if (!g.Has(0, at) || !GlyphFits(all, *part, depth + 1)) return false;
    // Bit 32 says another part follows; without it this was the last.
    if (!(*flags & 32)) return true;
  }
}

// The tables the parser reads, each inside the file, first of its tag.
struct Tables {
  struct Span {
    std::uint64_t offset = 0, length = 0;
    bool found = false;
  };
  Span cmap, head, hhea, hmtx, maxp, loca, glyf, cff;
};

}  // namespace

// Reports the first problem met, going from the file's header inwards. Table offsets count from
// the start of the file even within a collection, so `file` is never narrowed to one face.
std::string FontFileProblem(std::span<const unsigned char> data, int face) {
  const Bytes file(data);
  if (data.empty()) return "the file is empty";
  const auto tag = file.U32(0);
  if (!tag) return "the file is cut short";
  std::uint64_t start = 0;
  if (*tag == Tag("ttcf")) {
    const auto version = file.U32(4), count = file.U32(8);
    if (!version || !count) return "the file is cut short";
    if (*version != 0x00010000 && *version != 0x00020000) return "not a font collection it knows";
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (face < 0 || static_cast<std::uint32_t>(face) >= *count)
      return "the collection has no face " + std::to_string(face);
    const auto at = file.U32(12 + std::uint64_t(face) * 4);
    if (!at) return "the file is cut short";
    start = *at;
  } else if (face != 0) {
    return "a single font has no face " + std::to_string(face);
  }
  const auto version = file.U32(start);
  if (!version) return "the file is cut short";
  if (*version != 0x00010000 && *version != Tag("true") && *version != Tag("OTTO") &&
      *version != Tag("typ1") && *version != 0x01000000)
    return "not a TrueType or OpenType font";
  const auto count = file.U16(start + 4);
  if (!count || !file.Has(start + 12, std::uint64_t{*count} * 16)) return "the file is cut short";
  Tables t;
  const struct {
    std::uint32_t tag;
    Tables::Span* span;
  } wanted[] = {{Tag("cmap"), &t.cmap}, {Tag("head"), &t.head}, {Tag("hhea"), &t.hhea},
                {Tag("hmtx"), &t.hmtx}, {Tag("maxp"), &t.maxp}, {Tag("loca"), &t.loca},
                {Tag("glyf"), &t.glyf}, {Tag("CFF "), &t.cff}};
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::uint64_t record = start + 12 + std::uint64_t{i} * 16;
    const std::uint32_t name = *file.U32(record), offset = *file.U32(record + 8),
                        length = *file.U32(record + 12);
    // Every table, even one the parser skips: a file cut short loses its last.
    if (!file.Has(offset, length)) {
      const char text[5] = {static_cast<char>(name >> 24), static_cast<char>(name >> 16),
                            static_cast<char>(name >> 8), static_cast<char>(name), 0};
      return std::string("cut short: its table \"") + text + "\" ends past the file's end";
    }
    for (const auto& w : wanted) {
      if (w.tag == name && !w.span->found) *w.span = {offset, length, true};
    }
  }
  if (!t.cmap.found || !t.head.found || !t.hhea.found || !t.hmtx.found)
    return "a table every font needs is missing";
  // When a font has both kinds of outlines, the glyf ones are checked and the CFF table is left
  // alone.
  if (t.glyf.found ? !t.loca.found : !t.cff.found) return "it has no outlines";
  // These lengths cover the fields dereferenced below: two bytes at 50 in head, at 34 in hhea and
  // at 4 in maxp.
  if (t.head.length < 54 || t.hhea.length < 36 || (t.maxp.found && t.maxp.length < 6))
    return "a table is too short";
  // Without a maxp table the count is taken as 65535, so the metrics and outlines must be large
  // enough for that many glyphs.
  const std::uint32_t glyphs = t.maxp.found ? *file.U16(t.maxp.offset + 4) : 0xffff;
  const std::uint32_t metrics = *file.U16(t.hhea.offset + 34);
  // The first `metrics` glyphs have four bytes each and the rest two: 100 glyphs with 3 full
  // metrics need 12 + 194 = 206 bytes.
  if (metrics == 0 ||
      t.hmtx.length <
          std::uint64_t{metrics} * 4 + (glyphs > metrics ? std::uint64_t{glyphs - metrics} * 2 : 0))
    return "its glyph metrics are damaged";
  if (t.glyf.found) {
    const std::uint32_t format = *file.U16(t.head.offset + 50);
    if (format > 1) return "its glyph locations are of an unknown kind";
    const std::uint32_t size = format == 0 ? 2 : 4;
    // There is one more location than glyphs, since each glyph ends where the next begins; the
    // loop below reads entry g + 1 on the strength of this.
    if (t.loca.length < (std::uint64_t{glyphs} + 1) * size)
      return "its glyph locations are damaged";
    Glyphs all{file.Sub(t.glyf.offset, t.glyf.length), {}};
    all.places.reserve(glyphs);
    for (std::uint32_t g = 0; g < glyphs; ++g) {
      std::uint64_t from = *file.Get(t.loca.offset + std::uint64_t{g} * size, size);
      std::uint64_t to = *file.Get(t.loca.offset + std::uint64_t{g + 1} * size, size);
      // The short form stores half the offset, so a stored 50 means byte 100.
      if (format == 0) from *= 2, to *= 2;
      // Empty, or a header at least, inside the table.
      if (from != to && (to < from + 10 || to > t.glyf.length))
        return "its glyph outlines are damaged";
      all.places.emplace_back(from, to);
    }
    // A second pass, because a composite may name a glyph that comes after it, whose place is
    // known only once the first loop has finished.
    for (std::uint32_t g = 0; g < glyphs; ++g) {
      if (!GlyphFits(all, g, 0)) return "its glyph outlines are damaged";
    }
  } else {
    const std::string cff = CheckCff(file.Sub(t.cff.offset, t.cff.length), glyphs);
    if (!cff.empty()) return cff;
  }
  return CheckCharacterMap(file.Sub(t.cmap.offset, t.cmap.length));
}

}  // namespace backends::gl
