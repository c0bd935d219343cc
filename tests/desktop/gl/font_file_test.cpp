// Font files checked before the font parser sees them: Debian's fonts pass
// whole, and the same files cut short, emptied or swapped for a folder or a
// pipe are refused with a reason instead of being read past their end.
#include "backends/gl/font_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using backends::gl::FontFileProblem;
using backends::gl::ReadFontFile;

// One font within a file: a collection (.ttc) holds several, picked by index, while a file with a
// single font has only face 0.
struct Face {
  const char* path;
  int face;
};
// CFF outlines (a single font and a CID-keyed collection) and TrueType ones.
const Face kFaces[] = {{"/usr/share/fonts/opentype/inter/Inter-Bold.otf", 0},
                       {"/usr/share/fonts/opentype/inter/InterDisplay-ExtraBold.otf", 0},
                       {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0},
                       {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2},
                       {"/usr/share/fonts/truetype/material-design-icons-iconfont/"
                        "MaterialIcons-Regular.ttf",
                        0}};

// A failed read marks the test as failed with the reader's reason, but does not stop it.
std::vector<unsigned char> Read(const char* path) {
  std::vector<unsigned char> bytes;
  std::string error;
  EXPECT_TRUE(ReadFontFile(path, bytes, error)) << error;
  return bytes;
}

TEST(FontFile, DebiansFontsPassWholeAndFailCutShort) {
  for (const Face& f : kFaces) {
    // A font that is not installed is passed over, so the test runs with whichever of them are
    // there.
    if (!std::filesystem::exists(f.path)) continue;
    SCOPED_TRACE(std::string(f.path) + " face " + std::to_string(f.face));
    const std::vector<unsigned char> whole = Read(f.path);
    EXPECT_EQ(FontFileProblem(whole, f.face), "");
    // The cuts run from nothing, through a partial tag (3) and one byte short of a 12-byte header
    // (11), to a file that lacks only its last four bytes. Tables are padded by at most three
    // bytes, so even that last cut reaches real data.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{11}, size_t{100}, size_t{4000}, size_t{5000},
                       whole.size() / 2, whole.size() - 4}) {
      SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes");
      const std::vector<unsigned char> part(whole.begin(), whole.begin() + cut);
      EXPECT_NE(FontFileProblem(part, f.face), "");
    }
  }
}

TEST(FontFile, NamesWhatIsWrong) {
  // These go by position in kFaces, so reordering that list changes which files the cases below
  // use.
  const Face inter = kFaces[0], noto = kFaces[2];
  if (!std::filesystem::exists(inter.path) || !std::filesystem::exists(noto.path))
    GTEST_SKIP() << "Debian's fonts are not installed";
  const std::vector<unsigned char> otf = Read(inter.path), ttc = Read(noto.path);
  std::vector<unsigned char> notAFont = otf;
  // Only the first byte of the leading tag changes, so nothing but the tag can be the reason for
  // the refusal.
  notAFont[0] = 'X';
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
    int face;
    const char* says;
  } cases[] = {
      {"empty", {}, 0, "empty"},
      {"cut", std::vector<unsigned char>(otf.begin(), otf.begin() + 4000), 0, "cut short"},
      {"not a font", notAFont, 0, "not a TrueType or OpenType font"},
      {"a face the collection lacks", ttc, 40, "no face 40"},
      {"a face of a single font", otf, 1, "no face 1"},
      {"a negative face", ttc, -1, "no face -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string problem = FontFileProblem(c.bytes, c.face);
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
  }
}

// Damage inside a whole-sized file: offsets that point past the end.
TEST(FontFile, OffsetsPastTheEndAreRefused) {
  const Face inter = kFaces[0];
  if (!std::filesystem::exists(inter.path)) GTEST_SKIP() << "Debian's fonts are not installed";
  const std::vector<unsigned char> otf = Read(inter.path);
  // Numbers in the file are big-endian: bytes 0x00 0x11 here mean 17 tables. Their 16-byte records
  // follow the 12-byte header, each with tag, checksum, offset and length, so record 1 starts at
  // byte 28 and has its length at byte 40.
  const size_t tables = (otf[4] << 8) | otf[5];
  for (size_t i = 0; i < tables; ++i) {
    // A fresh copy each time, so exactly one table is damaged and each must be caught by itself.
    std::vector<unsigned char> bad = otf;
    // The record's length: as long as the whole file.
    unsigned char* length = &bad[12 + i * 16 + 12];
    // Every table starts after the header, so a length equal to the file's size must run past the
    // end.
    length[0] = static_cast<unsigned char>(otf.size() >> 24);
    length[1] = static_cast<unsigned char>(otf.size() >> 16);
    length[2] = static_cast<unsigned char>(otf.size() >> 8);
    length[3] = static_cast<unsigned char>(otf.size());
    // The record's four-letter tag names the damaged table in a failure message.
    SCOPED_TRACE(std::string(otf.begin() + 12 + i * 16, otf.begin() + 16 + i * 16));
    EXPECT_NE(FontFileProblem(bad, 0).find("cut short"), std::string::npos);
  }
}

TEST(FontFile, ReadsOnlyARegularFileAndNeverWaits) {
  // The process id keeps test processes running side by side out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("fonts-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "a folder.otf");
  // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
  // reader that waited would hang the test.
  ASSERT_EQ(::mkfifo((dir / "a pipe.otf").c_str(), 0600), 0);
  std::ofstream(dir / "empty.otf").close();
  const struct {
    const char* name;
    // An empty file still counts as read; it is FontFileProblem that refuses empty bytes.
    bool reads;
    const char* says;
  } cases[] = {{"a folder.otf", false, "not a regular file"},
               {"a pipe.otf", false, "not a regular file"},
               {"missing.otf", false, "cannot open"},
               {"empty.otf", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled beforehand, so the last check shows that old contents are cleared even when the read
    // fails.
    std::vector<unsigned char> bytes{1, 2, 3};
    std::string error;
    EXPECT_EQ(ReadFontFile((dir / c.name).string(), bytes, error), c.reads);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
