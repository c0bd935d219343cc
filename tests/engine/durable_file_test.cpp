// The durable writer: whole files replaced, and a failure at any step of a
// write leaving the old file as it was, with the step named.
#include "engine/storage/durable_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/engine/file_faults.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
namespace durable = engine::durable;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DurableFileTest : public ::testing::Test {
 protected:
  DurableFileTest() {
    dir = fs::temp_directory_path() /
          ("turnroll-durable-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "records.txt";
  }
  ~DurableFileTest() override { fs::remove_all(dir); }
  fs::path dir, file;
};

TEST_F(DurableFileTest, ReplacesOrCreatesTheWholeFileAndLeavesNoTemporary) {
  struct Case {
    const char* name;
    const char* before;  // null: no file yet
    std::string bytes;
  };
  const Case cases[] = {
      {"new file", nullptr, "score Leaderboard 1\n"},  {"longer", "a\n", std::string(100000, 'x')},
      {"shorter", "a much longer old file\n", "b\n"},  {"empty", "old\n", ""},
      {"binary", "old", std::string("\0\xff\n\0", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    if (c.before) std::ofstream(file, std::ios::binary) << c.before;
    std::string error;
    ASSERT_TRUE(durable::ReplaceFile(file, c.bytes, error)) << error;
    EXPECT_EQ(ReadAll(file), c.bytes);
    EXPECT_FALSE(fs::exists(durable::TemporaryFor(file)));
  }
}

// Each step in turn fails with a full disk: before the rename the old file
// stays whole and the error names the step; after it the new file is there.
TEST_F(DurableFileTest, AFailureAtAnyStepKeepsTheOldFile) {
  const std::string before = "score Leaderboard 1\n";
  const std::string after = "score Leaderboard 2\nunlock first_hop\nunlock score50\n";
  std::set<std::string> failedSteps;
  int n = 1;
  for (;; ++n) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
    FailingFileCalls calls(n);
    std::string error;
    bool ok = false;
    {
      durable::ScopedFileCalls use(calls);
      ok = durable::ReplaceFile(file, after, error);
    }
    if (calls.failed.empty()) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(ReadAll(file), after);
      break;
    }
    SCOPED_TRACE("call " + std::to_string(n) + " (" + calls.failed + ") fails");
    failedSteps.insert(calls.failed);
    EXPECT_FALSE(fs::exists(durable::TemporaryFor(file)));
    if (!calls.renamed) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(ReadAll(file), before);
      const std::string step = calls.failed != "open" ? calls.failed
                               : n == 1               ? "open folder"
                                                      : "create records.txt.tmp";
      EXPECT_EQ(error.rfind(step, 0), 0u) << error;
      EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(ReadAll(file), after);
    EXPECT_EQ(calls.failed, "fsync") << "of the folder, the last step";
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("in place"), std::string::npos) << error;
  }
  EXPECT_EQ(failedSteps, (std::set<std::string>{"open", "write", "fsync", "close", "rename"}));
  EXPECT_GT(n, int(after.size() / FailingFileCalls::kChunk)) << "every write was a step";
}

TEST_F(DurableFileTest, AnImpossibleTargetFailsWithAReasonAndLeavesNothing) {
  struct Case {
    const char* name;
    fs::path target;
    const char* reason;
  };
  fs::create_directories(dir / "taken");
  const Case cases[] = {
      {"a folder in the way", dir / "taken", "rename: Is a directory"},
      {"no such folder", dir / "missing" / "file", "open folder: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(durable::ReplaceFile(c.target, std::string_view("x"), error));
    EXPECT_EQ(error, c.reason);
    EXPECT_FALSE(fs::exists(durable::TemporaryFor(c.target)));
  }
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
}

// Links in the folder are replaced, never written through, and what the
// writer creates is the owner's alone.
TEST_F(DurableFileTest, WritesNothingThroughALinkAndCreatesOwnerOnlyFiles) {
  struct Case {
    const char* name;
    fs::path link;  // made a link to `outside`
  };
  const fs::path outside = dir / "outside";
  const Case cases[] = {
      {"a link where the temporary goes", durable::TemporaryFor(file)},
      {"a link in the file's place", file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(dangling ? "dangling" : "to a file");
      fs::remove(file);
      fs::remove(durable::TemporaryFor(file));
      fs::remove(outside);
      if (!dangling) std::ofstream(outside) << "not yours";
      fs::create_symlink(outside, c.link);
      const mode_t mask = ::umask(0);
      std::string error;
      const bool ok = durable::ReplaceFile(file, std::string_view("new"), error);
      ::umask(mask);
      ASSERT_TRUE(ok) << error;
      EXPECT_EQ(fs::exists(outside), !dangling);
      if (!dangling) {
        EXPECT_EQ(ReadAll(outside), "not yours");
      }
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
      EXPECT_EQ(ReadAll(file), "new");
      EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_FALSE(fs::exists(fs::symlink_status(durable::TemporaryFor(file))));
    }
  }
  // A folder named through a link is an ordinary path (a pictures folder
  // may be one); only the folder the progress lives in refuses it.
  fs::create_directory_symlink(dir, dir.string() + "-link");
  std::string error;
  EXPECT_TRUE(durable::ReplaceFile(dir.string() + "-link/shot.png", std::string_view("png"), error))
      << error;
  EXPECT_EQ(ReadAll(dir / "shot.png"), "png");
  fs::remove(dir.string() + "-link");
}

}  // namespace
}  // namespace enginetest
