/*
 * Drives the privacy form in a headless engine: shows it, taps its buttons, steps frames, then
 * checks the choice, the dismissal callbacks, the traced events and what is left in the scene. A
 * tap is not answered on the spot but by a later frame, so frames are run between a tap and the
 * checks on its outcome. Saved choices are read back by building another HousePrivacy on the same
 * path, since the first one also holds its choice in memory. Trouble with the file shows in the
 * platform's log, while the form goes on working.
 */
#include "sdk/house_privacy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/storage/durable_file.h"
#include "tests/engine/file_faults.h"
#include "tests/sdk/sdk_fixture.h"

namespace sdktest {
namespace {

namespace fs = std::filesystem;
using sdk::HousePrivacy;
using sdk::PrivacyChoice;

// Gives each test an empty directory of its own, so a choice saved by one test cannot turn up in
// another.
class HousePrivacyTest : public SdkTest {
 protected:
  HousePrivacyTest() {
    // The process id keeps parallel runs apart, the test's name keeps the tests of one run apart.
    dir = fs::temp_directory_path() /
          ("turnroll-privacy-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that crashed may have left a directory of this name with a
    // saved choice in it.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Only the path is set; no file exists until a test or a save writes one.
    file = dir / "privacy";
  }
  ~HousePrivacyTest() override { fs::remove_all(dir); }

  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before a HousePrivacy reads it. Binary mode writes them unchanged.
  void WriteFile(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  // Shows the form, presses one of its buttons and lets the frame loop answer.
  void Choose(HousePrivacy& privacy, const char* button) {
    privacy.ShowPrivacyForm([this] { ++dismissed; });
    Frames(1);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(eng.touchControls().Find(button)->Tap()) << button;
    Frames(2);
  }

  fs::path dir, file;
  // A count rather than a flag, so that a callback run twice is noticed.
  int dismissed = 0;
};

TEST_F(HousePrivacyTest, TheFormShowsLocalizedTextsUnderTheCamera) {
  ASSERT_TRUE(eng.localization().Load(
      "Term,English,German\n"
      "PRIVACY,PRIVACY,DATENSCHUTZ\n"
      "PRIVACY TEXT,We use your data.,Wir nutzen deine Daten nur fuer Videos und Punkte.\n"
      "ACCEPT,ACCEPT,AKZEPTIEREN\n"
      "DECLINE,DECLINE,ABLEHNEN\n"
      "CLOSE,CLOSE,SCHLIESSEN\n"));
  ASSERT_TRUE(eng.localization().SetLanguage("German"));
  HousePrivacy privacy(eng);
  // The form is up as soon as the call returns, without a frame in between.
  privacy.ShowPrivacyForm();
  EXPECT_TRUE(privacy.formShown());
  EXPECT_EQ(ScreenShown("PrivacyForm"), std::vector<bool>{true});

  engine::GameObject* root = eng.scene().Find("PrivacyForm");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->transform().parent(), &camera->transform());
  std::vector<engine::TextMesh*> texts;
  root->GetComponentsInChildren(texts);
  std::vector<std::string> shown;
  for (engine::TextMesh* t : texts) {
    // Icons are glyphs of the icon font, not localized texts.
    const bool icon = t->font && t->font->name == "icons";
    // Checked both ways: a localized text must carry the tag and an icon must not.
    EXPECT_EQ(t->gameObject().CompareTag("TextLabel"), !icon) << t->gameObject().name();
    shown.push_back(t->text);
  }
  for (const char* word : {"DATENSCHUTZ", "AKZEPTIEREN", "ABLEHNEN",
                           "Wir nutzen deine Daten nur fuer Videos und Punkte."}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), word), shown.end()) << word;
  }
  // The long explanation wraps inside the panel rather than running off it.
  const auto* body = eng.scene().Find("PrivacyText")->GetComponent<engine::TextMesh>();
  EXPECT_TRUE(body->wrap);
  EXPECT_GT(body->maxWidth, 0);
  for (const char* name : {"PrivacyAcceptButton", "PrivacyDeclineButton", "PrivacyCloseButton"}) {
    EXPECT_NE(eng.touchControls().Find(name), nullptr) << name;
  }
}

// What one tap must leave behind on a HousePrivacy that starts without a choice. Closing records
// nothing, so both expectations are empty there.
struct ButtonCase {
  const char* button;
  std::optional<PrivacyChoice> choice;
  const char* traced;  // the "privacy" event's choice, or null for none
};

TEST_F(HousePrivacyTest, EachButtonClosesTheFormOnceFromTheFrameLoop) {
  const ButtonCase cases[] = {
      {"PrivacyAcceptButton", PrivacyChoice::Accept, "accept"},
      {"PrivacyDeclineButton", PrivacyChoice::Decline, "decline"},
      {"PrivacyCloseButton", std::nullopt, nullptr},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.button);
    // The rows share one engine, so what the last row collected is cleared. The choice needs no
    // reset: each row builds a new HousePrivacy without a file.
    events.clear();
    dismissed = 0;
    const size_t before = eng.scene().objectCount();
    HousePrivacy privacy(eng);
    privacy.ShowPrivacyForm([this] { ++dismissed; });
    Frames(1);
    ASSERT_TRUE(eng.touchControls().Find(c.button)->Tap());
    // The callback waits for the frame loop, so it never runs while the button's own handler is
    // still on the stack.
    EXPECT_EQ(dismissed, 0) << "not inside the tap";
    Frames(1);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(privacy.choice(), c.choice);
    EXPECT_FALSE(privacy.formShown());
    Frames(3);
    EXPECT_EQ(dismissed, 1);
    // Counted before the form was built and again after it closed: equal numbers mean none of its
    // objects stayed behind.
    EXPECT_EQ(eng.scene().objectCount(), before);
    EXPECT_EQ(ScreenShown("PrivacyForm"), (std::vector<bool>{true, false}));
    const auto choices = Events("privacy");
    if (c.traced) {
      ASSERT_EQ(choices.size(), 1u);
      EXPECT_EQ(choices[0]["choice"], c.traced);
    } else {
      EXPECT_TRUE(choices.empty());
    }
  }
}

TEST_F(HousePrivacyTest, PressesGoToTheFormNotToTheGameBehindIt) {
  GameButton behind(eng, *camera);
  camera->uiInputEnabled = false;  // the game had switched its buttons off
  HousePrivacy privacy(eng);
  privacy.ShowPrivacyForm([this] { ++dismissed; });
  Frames(1);
  EXPECT_TRUE(camera->uiInputEnabled);
  // On the 1080 by 1920 screen this is about (-0.96, -0.98) on a scale from -1 to 1, close to the
  // bottom left.
  PressAt({20, 20, 0});  // a corner, outside the panel
  EXPECT_EQ(behind.presses, 0);
  EXPECT_TRUE(privacy.formShown());
  // Unlike Tap(), this sends a pointer press through the camera at the button's place, so it also
  // shows that nothing covers the button. The press takes up one frame itself; the next one
  // answers it.
  PressObject("PrivacyDeclineButton");
  Frames(1);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(privacy.choice(), PrivacyChoice::Decline);
  EXPECT_FALSE(camera->uiInputEnabled) << "given back as it was found";
}

// Each instance is new, so a choice it starts with can only have come from the file.
TEST_F(HousePrivacyTest, TheChoicePersistsAcrossInstancesWithTheSameFile) {
  {
    HousePrivacy first(eng, file);
    EXPECT_EQ(first.choice(), std::nullopt) << "no file yet";
    Choose(first, "PrivacyAcceptButton");
  }
  {
    HousePrivacy second(eng, file);
    EXPECT_EQ(second.choice(), PrivacyChoice::Accept);
    Choose(second, "PrivacyCloseButton");
    EXPECT_EQ(second.choice(), PrivacyChoice::Accept) << "closing keeps the choice";
    Choose(second, "PrivacyDeclineButton");
  }
  HousePrivacy third(eng, file);
  EXPECT_EQ(third.choice(), PrivacyChoice::Decline);
  EXPECT_FALSE(fs::exists(dir / "privacy.tmp"));
}

TEST_F(HousePrivacyTest, AnUnreadableFileMeansNoChoiceAndIsReplacedByTheNextOne) {
  // Near misses count as no choice too, such as the right word with something after it. The third
  // entry gives its length, 3 + 6 = 9 bytes, because a C string would end at the leading zero
  // byte. Its literal is split because a, c, c and e are hex digits and would be read as part of
  // the \x01 escape.
  const std::string contents[] = {"",
                                  "garbage",
                                  std::string("\0\xff\x01"
                                              "accept",
                                              9),
                                  "acceptx",
                                  "accept decline",
                                  std::string(100000, 'a')};
  for (const std::string& bytes : contents) {
    SCOPED_TRACE(bytes.substr(0, 20));
    WriteFile(bytes);
    HousePrivacy privacy(eng, file);
    EXPECT_EQ(privacy.choice(), std::nullopt);
    Choose(privacy, "PrivacyAcceptButton");
    // A new instance has to read the file, which proves that the bad bytes were replaced.
    EXPECT_EQ(HousePrivacy(eng, file).choice(), PrivacyChoice::Accept);
  }
}

TEST_F(HousePrivacyTest, ADirectoryInTheWayIsHarmless) {
  fs::create_directories(file);  // the path names a directory
  HousePrivacy privacy(eng, file);
  EXPECT_EQ(privacy.choice(), std::nullopt);
  Choose(privacy, "PrivacyDeclineButton");
  EXPECT_EQ(privacy.choice(), PrivacyChoice::Decline) << "kept in memory for this run";
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(platform.log.empty()) << "the failed save is logged";
}

// A choice planted elsewhere is not the player's, and saving replaces the
// link rather than writing through it.
TEST_F(HousePrivacyTest, ALinkInTheFilesPlaceIsNeitherReadNorWrittenThrough) {
  const fs::path elsewhere = dir / "elsewhere";
  // The target holds a valid word, so following the link would give Accept.
  std::ofstream(elsewhere) << "accept\n";
  fs::create_symlink(elsewhere, file);
  HousePrivacy privacy(eng, file);
  EXPECT_EQ(privacy.choice(), std::nullopt);
  ASSERT_EQ(platform.log.size(), 1u);
  EXPECT_NE(platform.log[0].find("symbolic link"), std::string::npos) << platform.log[0];
  Choose(privacy, "PrivacyDeclineButton");
  // symlink_status looks at the link itself; plain status would follow it and report a regular
  // file even if the link were still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_EQ(HousePrivacy(eng, file).choice(), PrivacyChoice::Decline);
  std::ifstream in(elsewhere);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "accept\n");
}

TEST_F(HousePrivacyTest, AFullDiskKeepsTheOldChoiceAndSaysSo) {
  WriteFile("accept\n");
  HousePrivacy privacy(eng, file);
  {
    enginetest::FileSizeLimit full(3);  // bytes: less than either word
    // The new choice takes 7 bytes without a line end, so a limit of 3 makes the save fail
    // partway.
    Choose(privacy, "PrivacyDeclineButton");
  }
  EXPECT_EQ(privacy.choice(), PrivacyChoice::Decline) << "kept for this run";
  // Memory and file differ now: this run goes by Decline, the next one would start with Accept.
  EXPECT_EQ(HousePrivacy(eng, file).choice(), PrivacyChoice::Accept);
  EXPECT_FALSE(fs::exists(engine::durable::TemporaryFor(file)));
  ASSERT_EQ(platform.log.size(), 1u);
  EXPECT_NE(platform.log[0].find("privacy: cannot save"), std::string::npos) << platform.log[0];
}

TEST_F(HousePrivacyTest, AnEmptyPathKeepsTheChoiceInMemoryOnly) {
  HousePrivacy privacy(eng);
  Choose(privacy, "PrivacyAcceptButton");
  EXPECT_EQ(privacy.choice(), PrivacyChoice::Accept);
  // Instances without a file share nothing with each other.
  EXPECT_EQ(HousePrivacy(eng).choice(), std::nullopt);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(HousePrivacyTest, ShowingItAgainWhileUpKeepsOneFormAndAnswersEveryCaller) {
  HousePrivacy privacy(eng);
  int other = 0;
  privacy.ShowPrivacyForm([this] { ++dismissed; });
  const size_t withOneForm = eng.scene().objectCount();
  privacy.ShowPrivacyForm();  // no callback is fine too
  privacy.ShowPrivacyForm([&] { ++other; });
  Frames(1);
  EXPECT_EQ(eng.scene().objectCount(), withOneForm);
  ASSERT_TRUE(eng.touchControls().Find("PrivacyCloseButton")->Tap());
  Frames(2);
  // Three calls, one form, one close: each callback given runs exactly once.
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(ScreenShown("PrivacyForm"), (std::vector<bool>{true, false}));
}

TEST_F(HousePrivacyTest, TheCallbackMayShowTheFormAgain) {
  HousePrivacy privacy(eng);
  privacy.ShowPrivacyForm([&] {
    ++dismissed;
    // Called while the first dismissal is still being delivered. The new callback must wait for
    // the new form's own close, so the count stays at 1 until the second tap.
    privacy.ShowPrivacyForm([&] { ++dismissed; });
  });
  Frames(1);
  ASSERT_TRUE(eng.touchControls().Find("PrivacyCloseButton")->Tap());
  Frames(2);
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(privacy.formShown());
  ASSERT_TRUE(eng.touchControls().Find("PrivacyAcceptButton")->Tap());
  Frames(2);
  EXPECT_EQ(dismissed, 2);
  EXPECT_EQ(ScreenShown("PrivacyForm"), (std::vector<bool>{true, false, true, false}));
}

TEST_F(HousePrivacyTest, AFormDestroyedBySomeoneElseCountsAsClosed) {
  HousePrivacy privacy(eng);
  privacy.ShowPrivacyForm([this] { ++dismissed; });
  Frames(1);
  // No button is pressed here, so the form's owner has to notice the loss in a later frame, or the
  // caller would wait forever.
  eng.scene().Destroy(*eng.scene().Find("PrivacyForm"));
  Frames(2);
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(privacy.formShown());
  EXPECT_EQ(privacy.choice(), std::nullopt);
}

TEST_F(HousePrivacyTest, WithoutACameraTheFormIsDismissedOnALaterFrame) {
  eng.SetMainCamera(nullptr);
  HousePrivacy privacy(eng);
  privacy.ShowPrivacyForm([this] { ++dismissed; });
  // Even with no form to show, the callback does not run inside the call, so callers can rely on
  // the same order as after a tap.
  EXPECT_EQ(dismissed, 0);
  Frames(2);
  EXPECT_EQ(dismissed, 1);
}

}  // namespace
}  // namespace sdktest
