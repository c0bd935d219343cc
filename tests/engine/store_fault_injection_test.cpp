// Save sequences played over a disk that fails its k-th open, read, write,
// trim, sync, close or rename, once or from then on: whatever fails, a
// reload finds a whole state the sequence saved or was saving, and never
// the defaults when a good copy was on disk; a store that could not load
// everything plays from a whole state in memory and writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/durable_file.h"
#include "engine/storage/file_preference_store.h"
#include "engine/storage/snapshot.h"
#include "tests/engine/file_faults.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using engine::FilePreferenceStore;
using engine::snapshot::Values;

const engine::StoreKey kKey =
    *engine::ParseStoreKey("8a1f0c33d2e94b7a6c5e1d2f3a4b5c6d7e8f9012a3b4c5d6e7f8091a2b3c4d5e").key;

using Step = std::function<void(FilePreferenceStore&)>;

Step SetInt(const char* key, int value) {
  return [=](FilePreferenceStore& s) { s.SetInt(key, value); };
}
Step SetArray(const char* key, std::size_t size, int value) {
  return [=](FilePreferenceStore& s) { s.SetIntArray(key, std::vector<int>(size, value)); };
}

struct Sequence {
  const char* name;
  std::vector<Step> before;  // saved on a sound disk first
  std::vector<Step> steps;   // saved on the failing one
  bool damageNewer = false;  // then the newest slot is cut short
};

const Sequence kSequences[] = {
    {"first launch", {}, {SetInt("BestScore", 1), SetInt("GemCount", 5), SetInt("BestScore", 7)}},
    {"a player with progress",
     {SetInt("BestScore", 10), SetArray("StoreBallItems", 30, 0)},
     {SetInt("GemCount", 3), SetArray("StoreBallItems", 30, 1), SetInt("BestScore", 11)}},
    {"growing and shrinking",
     {SetInt("BestScore", 10)},
     {SetArray("StoreFloorItems", 2000, 1), SetArray("StoreFloorItems", 1, 0),
      SetInt("GemCount", 2)}},
    {"after a damaged slot",
     {SetInt("BestScore", 4), SetInt("BestScore", 5)},
     {SetInt("GemCount", 1), SetInt("GemCount", 2)},
     true},
};

class StoreFaultInjection : public ::testing::Test {
 protected:
  StoreFaultInjection()
      : dir_(fs::temp_directory_path() /
             ("turnroll-faults-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir_);
  }
  ~StoreFaultInjection() override { fs::remove_all(dir_); }

  std::unique_ptr<FilePreferenceStore> Open() {
    return FilePreferenceStore::Open(dir_, kKey,
                                     [this](std::string_view l) { logs_.emplace_back(l); });
  }

  fs::path dir_;
  std::vector<std::string> logs_;
};

// The faults: each kind of call, failing at its k-th use, once or for ever.
struct Fault {
  FaultyDisk::Call which;
  int k;
  bool forEver;
};
std::string Describe(const Fault& f) {
  return std::string(FaultyDisk::kNames[f.which]) + " #" + std::to_string(f.k) +
         (f.forEver ? " and after" : " once");
}

TEST_F(StoreFaultInjection, EveryFailureReloadsToAWholeSavedState) {
  int cases = 0;
  std::set<std::string> hit;  // kinds of call that did fail somewhere
  for (const Sequence& seq : kSequences) {
    for (int which = 0; which < FaultyDisk::kCalls; ++which) {
      for (const bool forEver : {false, true}) {
        for (int k = 1;; ++k) {
          const Fault fault{FaultyDisk::Call(which), k, forEver};
          SCOPED_TRACE(std::string(seq.name) + ", " + Describe(fault));
          fs::remove_all(dir_);
          std::vector<Values> saved = {{}};  // after each step before
          {
            auto store = Open();
            for (const Step& step : seq.before) {
              step(*store);
              saved.push_back(store->values());
            }
          }
          if (seq.damageNewer) {
            const fs::path newer = dir_ / FilePreferenceStore::kSlotNames[1];
            fs::resize_file(newer, fs::file_size(newer) - 1);
            saved.pop_back();  // a sound disk loads the older slot
          }
          logs_.clear();

          // The states the sequence passes through, from what is on disk
          // on; from `confirmed` on, any of them may be what it holds.
          std::vector<Values> states = {saved.back()};
          std::size_t confirmed = 0;
          bool memoryOnly = false;
          FaultyDisk disk(fault.which, fault.k, fault.forEver);
          {
            engine::durable::ScopedFileCalls use(disk);
            auto store = Open();
            memoryOnly = !store->persistent();
            if (!memoryOnly) {
              EXPECT_EQ(store->values(), states[0]) << "loaded on a disk it then writes to";
            } else {
              // What it plays from is a whole state once saved, if an older one.
              EXPECT_NE(std::find(saved.begin(), saved.end(), store->values()), saved.end())
                  << "plays from a state never saved";
            }
            for (const Step& step : seq.steps) {
              const auto generation = store->generation();
              step(*store);
              states.push_back(store->values());
              if (store->generation() > generation) confirmed = states.size() - 1;
            }
          }
          if (disk.failures == 0) break;  // past the last call of this kind
          ++cases;
          hit.insert(FaultyDisk::kNames[which]);

          const Values loaded = Open()->values();
          if (memoryOnly) {
            // A store that could not read everything wrote nothing over it.
            EXPECT_EQ(loaded, states[0]) << "a store kept in memory wrote to the disk";
            continue;
          }
          bool found = false;
          for (std::size_t i = confirmed; i < states.size(); ++i)
            found = found || loaded == states[i];
          EXPECT_TRUE(found) << "a reload found no state saved since the last confirmed save";
        }
      }
    }
  }
  EXPECT_GT(cases, 50);
  for (const char* kind : {"open", "read", "write", "truncate", "fsync", "close", "rename"}) {
    EXPECT_TRUE(hit.count(kind)) << kind << " never failed in any sequence";
  }
}

// The files replaced whole (the services' records, the privacy choice): a
// run of versions over the same failing disk leaves one of the versions
// written since the last one confirmed, and no temporary.
TEST_F(StoreFaultInjection, ReplacedFilesHoldAWholeVersion) {
  const std::vector<std::string> versions = {"score Leaderboard 1\n",
                                             "score Leaderboard 2\nunlock first_hop\n",
                                             std::string(5000, 'x'), "accept\n"};
  const fs::path file = dir_ / "services.txt";
  auto readAll = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::set<std::string> hit;
  for (int which = 0; which < FaultyDisk::kCalls; ++which) {
    for (const bool forEver : {false, true}) {
      for (int k = 1;; ++k) {
        const Fault fault{FaultyDisk::Call(which), k, forEver};
        SCOPED_TRACE(Describe(fault));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(file) << "old\n";
        std::vector<std::string> states = {"old\n"};
        std::size_t confirmed = 0;
        FaultyDisk disk(fault.which, fault.k, fault.forEver);
        {
          engine::durable::ScopedFileCalls use(disk);
          for (const std::string& v : versions) {
            std::string error;
            states.push_back(v);
            if (engine::durable::ReplaceFile(file, v, error)) confirmed = states.size() - 1;
          }
        }
        if (disk.failures == 0) break;
        hit.insert(FaultyDisk::kNames[which]);
        const std::string now = readAll();
        bool found = false;
        for (std::size_t i = confirmed; i < states.size(); ++i) found = found || now == states[i];
        EXPECT_TRUE(found) << "holds " << now.substr(0, 40);
        EXPECT_FALSE(fs::exists(engine::durable::TemporaryFor(file)));
      }
    }
  }
  for (const char* kind : {"open", "write", "fsync", "close", "rename"}) {
    EXPECT_TRUE(hit.count(kind)) << kind << " never failed";
  }
}

}  // namespace
}  // namespace enginetest
