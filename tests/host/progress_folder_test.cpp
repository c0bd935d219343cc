// The progress folder: the files kept beside the store are used only in a
// folder the store accepted.
#include "host/progress_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ProgressFolder, KeepsTheServicesAndPrivacyFilesOnlyInAFolderItAccepts) {
  // The process id keeps two runs at the same time apart, and the removal clears what an earlier
  // run with the same id may have left.
  const fs::path root =
      fs::temp_directory_path() / ("turnroll-folder-" + std::to_string(::getpid()));
  fs::remove_all(root);
  struct Case {
    const char* name;
    fs::perms perms;
    bool accepted;
  };
  const Case cases[] = {
      {"the owner's alone", fs::perms::owner_all, true},
      {"writable by everyone", fs::perms::all, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root / c.name;
    fs::create_directories(dir);
    // The mode is set after the folder is made because the umask would take bits from a mode given
    // at creation.
    fs::permissions(dir, c.perms);
    int lines = 0;
    auto folder = host::OpenProgressFolder(
        dir, [&](std::string_view) { ++lines; }, nullptr);
    // A refused folder is not a failed start: an object still comes back, with a store that does
    // not persist, empty file names and one line of report.
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->store->persistent(), c.accepted);
    EXPECT_EQ(folder->servicesFile().empty(), !c.accepted);
    EXPECT_EQ(folder->privacyFile().empty(), !c.accepted);
    EXPECT_EQ(lines, c.accepted ? 0 : 1);
    if (c.accepted) {
      EXPECT_EQ(fs::path(folder->servicesFile()), dir / "services.txt");
    }
  }
  fs::remove_all(root);
}

}  // namespace
