// The desktop's share sheet: pictures kept under a scratch pictures folder
// (never the real home), never over an earlier one, the message on a
// recording clipboard, and a pictures folder that is missing, read-only or
// full costing only the picture.
#include "backends/desktop/share_sheet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "backends/desktop/desktop_platform.h"
#include "tests/engine/file_faults.h"

namespace {

namespace fs = std::filesystem;
using backends::desktop::ShareSheet;

constexpr const char* kMessage = "I scored 3 points in Turnroll! Can you beat me?  ";

engine::Screenshot Picture() {
  engine::Screenshot shot;
  shot.width = 2;
  shot.height = 1;
  shot.png = {0x89, 'P', 'N', 'G', 1, 2, 3};
  return shot;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A scratch home with a pictures folder, and the environment pointed at it
// for as long as the test runs.
class ShareSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::path(::testing::TempDir()) / ("share-home-" + std::to_string(getpid()));
    fs::remove_all(home);
    pictures = home / "Pics";
    fs::create_directories(pictures);
    Set("HOME", home.string());
    Set("XDG_CONFIG_HOME", (home / "config").string());  // no user-dirs.dirs there
    Set("XDG_PICTURES_DIR", std::nullopt);
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    fs::remove_all(home);
  }
  void Set(const std::string& name, std::optional<std::string> value) {
    bool known = false;
    for (auto& [n, v] : saved_) known = known || n == name;
    if (!known) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  ShareSheet Sheet(fs::path folder = {}) {
    return ShareSheet(
        [this](const std::string& text) {
          copied.push_back(text);
          return clipboardWorks;
        },
        std::move(folder));
  }

  fs::path home, pictures;
  std::vector<std::string> copied;
  bool clipboardWorks = true;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ShareSheetTest, EachPictureGetsANewNameAndTheMessageIsCopied) {
  ShareSheet sheet = Sheet(pictures);
  const engine::Screenshot shot = Picture();
  // Someone's own picture of that name stays as it was.
  fs::create_directories(pictures / "Turnroll");
  std::ofstream(pictures / "Turnroll" / "screenShot-1.png") << "mine";

  const ShareSheet::Outcome first = sheet.Share(&shot, "screenShot", kMessage);
  const ShareSheet::Outcome second = sheet.Share(&shot, "screenShot", kMessage);
  EXPECT_EQ(first.saved, pictures / "Turnroll" / "screenShot-2.png");
  EXPECT_EQ(second.saved, pictures / "Turnroll" / "screenShot-3.png");
  EXPECT_EQ(Read(pictures / "Turnroll" / "screenShot-1.png"), "mine");
  EXPECT_EQ(Read(second.saved), std::string(shot.png.begin(), shot.png.end()));
  EXPECT_EQ(Names(pictures / "Turnroll"),
            (std::vector<std::string>{"screenShot-1.png", "screenShot-2.png", "screenShot-3.png"}));
  EXPECT_EQ(copied, (std::vector<std::string>{kMessage, kMessage}));
  // The home folder is written as a file manager shows it.
  EXPECT_EQ(second.toast, "Picture saved to\n~/Pics/Turnroll/screenShot-3.png\nMessage copied.");
}

TEST_F(ShareSheetTest, APicturesFolderThatCannotTakeItCostsOnlyThePicture) {
  struct Case {
    const char* name;
    int failAt;  // the file call that fails (0: none)
    int error;
    bool removeFolder;
    bool clipboardWorks;
    const char* toast;
  };
  const Case cases[] = {
      {"missing", 0, 0, true, true,
       "The picture could not be saved:\nthere is no pictures folder.\nMessage copied."},
      {"read-only", 1, EROFS, false, true,
       "The picture could not be saved:\nread-only file system.\nMessage copied."},
      {"full", 2, ENOSPC, false, true,
       "The picture could not be saved:\nno space left on device.\nMessage copied."},
      {"full, and no clipboard", 2, ENOSPC, false, false,
       "The picture could not be saved:\nno space left on device.\n"
       "The message could not be copied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(pictures);
    if (!c.removeFolder) fs::create_directories(pictures);
    copied.clear();
    clipboardWorks = c.clipboardWorks;
    ShareSheet sheet = Sheet(pictures);
    const engine::Screenshot shot = Picture();
    enginetest::FailingFileCalls disk(c.failAt ? c.failAt : 1 << 20, c.error);
    engine::durable::ScopedFileCalls failing(disk);

    const ShareSheet::Outcome outcome = sheet.Share(&shot, "screenShot", kMessage);
    EXPECT_TRUE(outcome.saved.empty());
    EXPECT_FALSE(outcome.problem.empty());
    EXPECT_EQ(outcome.toast, c.toast);
    EXPECT_EQ(copied, std::vector<std::string>{kMessage});
    // Nothing half-written is left behind, and the user's folder is not made.
    EXPECT_EQ(fs::exists(pictures), !c.removeFolder);
    if (!c.removeFolder) {
      EXPECT_TRUE(Names(pictures / "Turnroll").empty());
    }
  }
}

TEST_F(ShareSheetTest, NothingDrawnIsNoPictureButTheMessageGoes) {
  ShareSheet sheet = Sheet(pictures);
  const engine::Screenshot empty;
  const ShareSheet::Outcome outcome = sheet.Share(&empty, "screenShot", kMessage);
  EXPECT_EQ(outcome.toast, "The picture could not be saved:\nnothing was drawn.\nMessage copied.");
  EXPECT_FALSE(fs::exists(pictures / "Turnroll"));
  EXPECT_EQ(copied, std::vector<std::string>{kMessage});
}

TEST_F(ShareSheetTest, ThePicturesFolderIsXdgsElseTheHomesPictures) {
  // Configured through the environment, as xdg-user-dir reads it.
  Set("XDG_PICTURES_DIR", pictures.string());
  EXPECT_EQ(backends::desktop::UserPicturesFolder(), pictures);
  ShareSheet sheet = Sheet();
  const engine::Screenshot shot = Picture();
  EXPECT_EQ(sheet.Share(&shot, "screenShot", kMessage).saved,
            pictures / "Turnroll" / "screenShot-1.png");

  // Not configured: xdg-user-dir answers with the home folder itself.
  Set("XDG_PICTURES_DIR", std::nullopt);
  EXPECT_EQ(backends::desktop::UserPicturesFolder(), home / "Pictures");
  // No xdg-user-dir at all.
  Set("XDG_PICTURES_DIR", pictures.string());
  Set("PATH", (home / "nothing-here").string());
  EXPECT_EQ(backends::desktop::UserPicturesFolder(), home / "Pictures");
  Set("HOME", std::nullopt);
  EXPECT_TRUE(backends::desktop::UserPicturesFolder().empty());
}

// Through the platform: the share waits until the frame has been drawn,
// and the sheet's word is the toast.
TEST_F(ShareSheetTest, ThePlatformSharesOnceTheFrameIsDrawn) {
  backends::desktop::RecordingOpener opener;
  ShareSheet sheet = Sheet(pictures);
  backends::desktop::DesktopPlatform platform(opener, &sheet);
  platform.SetNow(1);
  engine::ScreenCapture capture = platform.CaptureScreen();
  platform.ShareImage(capture, "screenShot", kMessage, "");
  EXPECT_TRUE(platform.shareWaiting());
  EXPECT_EQ(platform.toast(), nullptr);
  EXPECT_TRUE(copied.empty());

  int reads = 0;
  platform.FrameDrawn([&](engine::Screenshot& picture) {
    ++reads;
    picture = Picture();
  });
  EXPECT_EQ(reads, 1);
  EXPECT_FALSE(platform.shareWaiting());
  ASSERT_NE(platform.toast(), nullptr);
  EXPECT_EQ(*platform.toast(),
            "Picture saved to\n~/Pics/Turnroll/screenShot-1.png\nMessage copied.");
  const std::vector<std::uint8_t> png = Picture().png;
  EXPECT_EQ(Read(pictures / "Turnroll" / "screenShot-1.png"), std::string(png.begin(), png.end()));

  // A missing folder: one log line besides the toast, and the game goes on.
  fs::remove_all(pictures);
  platform.ShareImage(platform.CaptureScreen(), "screenShot", kMessage, "");
  ::testing::internal::CaptureStderr();
  platform.FrameDrawn([](engine::Screenshot& picture) { picture = Picture(); });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "turnroll: screenshot not saved: the pictures folder " + pictures.string() +
                     " is missing\n");
  EXPECT_EQ(*platform.toast(),
            "The picture could not be saved:\nthere is no pictures folder.\nMessage copied.");
  EXPECT_EQ(copied.size(), 2u);
}

}  // namespace
