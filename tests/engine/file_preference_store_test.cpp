// The store on disk: persistence, damaged and torn slots, unwritable
// directories, and saves killed at random moments.
#include "engine/storage/file_preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "engine/storage/snapshot.h"
#include "tests/engine/file_faults.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::FilePreferenceStore;
using engine::StoreKey;
using engine::snapshot::Values;
using Bytes = std::vector<std::uint8_t>;

// Dereferences the parsed key without a check, so pass only text that ParseStoreKey accepts.
StoreKey KeyOf(std::string_view hex) { return *engine::ParseStoreKey(hex).key; }
// The key that Open and the sealing helpers use by default. A slot sealed with kOtherKey is well
// formed but must be refused by a store opened with this one.
const StoreKey kKey = KeyOf("8a1f0c33d2e94b7a6c5e1d2f3a4b5c6d7e8f9012a3b4c5d6e7f8091a2b3c4d5e");
const StoreKey kOtherKey =
    KeyOf("ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100");

// A file that is missing or cannot be opened reads as empty Bytes, so comparing with an empty
// result does not prove that the file exists.
Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
// Overwrites in place with a plain stream, bypassing the store's own writer, and follows links.
// The parent folder must exist already, and a failed write is not reported.
void WriteAll(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
// Seals any bytes, valid snapshot or not. This is how a test gets a slot that passes
// authentication and still has to be turned down by the snapshot decoder.
Bytes SealRaw(const Bytes& plain, std::uint64_t generation, const StoreKey& key = kKey) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(engine::seal::Seal(key, generation, plain, out, error)) << error;
  return out;
}
// Builds a complete slot file without a store: encodes the values, then seals them under the given
// generation. Tests use it to choose the generation of each slot freely.
Bytes SealValues(const Values& v, std::uint64_t generation, const StoreKey& key = kKey) {
  Bytes plain;
  std::string error;
  EXPECT_TRUE(engine::snapshot::Encode(v, plain, error)) << error;
  return SealRaw(plain, generation, key);
}
// Reads the generation from bytes 8 to 15 of a slot, lowest byte first, without opening the seal:
// 06 00 00 00 00 00 00 00 gives 6. Bytes past the end of a short file count as zero, so a missing
// file gives 0.
std::uint64_t GenerationIn(const fs::path& p) {
  Bytes b = ReadAll(p);
  std::uint64_t g = 0;
  for (int i = 0; i < 8 && 8 + i < int(b.size()); ++i) g |= std::uint64_t{b[8 + i]} << (8 * i);
  return g;
}
// Sorted because directory iteration has no fixed order. Throws when the folder does not exist, so
// a test that lists dir_ also shows that the folder is there.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test its own folder under the temporary directory and collects the store's log lines.
// dir_ is a level below root_ and is not created here: either the store makes it on Open or the
// test does, which leaves room beside it for files outside the save folder.
class FileStoreTest : public ::testing::Test {
 protected:
  // Process id and test name keep parallel runs apart. The folder is emptied first in case an
  // earlier process with the same id left one behind.
  FileStoreTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() /
            ("turnroll-store-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root_);
    dir_ = root_ / "save";
  }
  ~FileStoreTest() override { fs::remove_all(root_); }

  // The log callback captures the fixture, so the store must not outlive it. Lines are copied into
  // logs_ and add up over all stores a test opens, which lets a test check that a reopen stays
  // silent, or clear the list between cases.
  std::unique_ptr<FilePreferenceStore> Open(const StoreKey& key = kKey) {
    return FilePreferenceStore::Open(dir_, key,
                                     [this](std::string_view l) { logs_.emplace_back(l); });
  }
  // Takes 0 for progress.a or 1 for progress.b.
  fs::path Slot(int s) const { return dir_ / FilePreferenceStore::kSlotNames[s]; }

  fs::path root_, dir_;
  std::vector<std::string> logs_;
};

TEST_F(FileStoreTest, EveryKindSurvivesAReopen) {
  Values written;
  {
    // The inner scope destroys this store before the next one opens, so the values compared below
    // can only have come from disk.
    auto store = Open();
    EXPECT_TRUE(store->persistent());
    store->SetInt("best", 57);
    store->SetInt("neg", -3);
    store->SetIntArray("owned", {1, 0, 1, 1});
    store->SetIntArray("none", {});
    store->SetColor("theme", Color{0.1f, 0.2f, 0.3f, 0.4f});
    store->SetInt("best", 58);  // overwrite keeps the last value
    written = store->values();
  }
  auto store = Open();
  EXPECT_EQ(store->values(), written);
  EXPECT_EQ(store->GetInt("best"), 58);
  EXPECT_EQ(store->GetIntArray("owned"), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(store->GetColor("theme"), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

TEST_F(FileStoreTest, AbsentKeysReadAsDefaultsAndWriteNothing) {
  auto store = Open();
  EXPECT_EQ(store->GetInt("x", 7), 7);
  EXPECT_EQ(store->GetColor("c", Color{0, 0, 1, 1}), (Color{0, 0, 1, 1}));
  // The second argument is the fill value and the third the length: 2 three times gives {2, 2, 2}.
  // A negative length gives an empty array.
  EXPECT_EQ(store->GetIntArray("owned", 2, 3), (std::vector<int>{2, 2, 2}));
  EXPECT_TRUE(store->GetIntArray("owned", 2, -1).empty());
  EXPECT_FALSE(store->HasKey("owned"));
  // Generation 0 means that nothing has been saved yet; the first save makes it 1.
  EXPECT_EQ(store->generation(), 0u);
  EXPECT_TRUE(Listing(dir_).empty());
}

// One save per change, into the slot not holding the newest state; opening
// writes nothing, nor does setting a key to the value it holds (a new key
// set to the default is a change).
TEST_F(FileStoreTest, EachChangeSavesOnceAlternatingSlots) {
  // Six changes make six saves: a=1, a=2, a=3, zero, owned and theme become generations 1 to 6.
  // Odd ones land in slot 0 and even ones in slot 1, so the slots end up holding 5 and 6.
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("a", 1);
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"progress.a"}));
    EXPECT_EQ(store->generation(), 1u);
    store->SetInt("a", 2);
    store->SetInt("a", 3);
    // The key is new, so this saves although 0 is what a reader would get by default; the same
    // call further down changes nothing.
    store->SetInt("zero", 0);
    store->SetIntArray("owned", {1, 0});
    store->SetColor("theme", grey);
    EXPECT_EQ(store->generation(), 6u);
    store->SetInt("a", 3);
    store->SetInt("zero", 0);
    store->SetIntArray("owned", {1, 0});
    store->SetColor("theme", grey);
    EXPECT_EQ(store->generation(), 6u);
    EXPECT_EQ(GenerationIn(Slot(0)), 5u);
    EXPECT_EQ(GenerationIn(Slot(1)), 6u);
  }
  // Whole files are compared, not just generations, because a needless save of equal values would
  // still change the bytes.
  const Bytes a = ReadAll(Slot(0)), b = ReadAll(Slot(1));
  auto store = Open();
  EXPECT_EQ(store->generation(), 6u);
  EXPECT_EQ(ReadAll(Slot(0)), a);
  EXPECT_EQ(ReadAll(Slot(1)), b);
  store->SetInt("a", 3);  // as loaded
  EXPECT_EQ(ReadAll(Slot(0)), a);
  // Slot 1 holds the newest state, generation 6, so generation 7 must replace slot 0 and leave
  // slot 1 untouched.
  store->SetInt("a", 4);
  EXPECT_EQ(GenerationIn(Slot(0)), 7u);
  EXPECT_EQ(ReadAll(Slot(1)), b);
}

TEST_F(FileStoreTest, UnwritableDirectoryKeepsWorkingInMemory) {
  fs::create_directories(root_);
  // A regular file blocks the path for root as well, which removing write permission would not do.
  WriteAll(root_ / "file", {1});
  dir_ = root_ / "file" / "save";  // a path below a regular file cannot exist
  auto store = Open();
  EXPECT_FALSE(store->persistent());
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("memory"), std::string::npos) << logs_[0];
  store->SetInt("a", 1);
  store->SetIntArray("b", {2});
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_EQ(store->GetIntArray("b"), std::vector<int>{2});
  // The line logged at Open covers the whole session; the two changes since then must not add
  // their own.
  EXPECT_EQ(logs_.size(), 1u);
}

// Saves that start failing later log once, keep the values, and resume
// when the disk comes back.
TEST_F(FileStoreTest, FailingSavesLogOnceAndRecover) {
  auto store = Open();
  store->SetInt("a", 1);
  // Takes the folder away under an open store, so the next two saves fail while the values stay in
  // memory.
  fs::remove_all(dir_);
  store->SetInt("a", 2);
  store->SetInt("a", 3);
  EXPECT_EQ(logs_.size(), 1u);
  EXPECT_EQ(store->GetInt("a"), 3);
  fs::create_directories(dir_);
  // A save writes all values, not just the changed one. Saving b therefore also brings a=3 to
  // disk, whose own save had failed, and the reopened store matches in full.
  store->SetInt("b", 4);
  auto reopened = Open();
  EXPECT_EQ(reopened->values(), store->values());
  EXPECT_EQ(logs_.size(), 1u);
}

// A disk failing at any step of a save: the value is kept in memory, one
// line says so, a reload finds the state before the save or, once every
// byte was written, the one saved; the next save goes through.
TEST_F(FileStoreTest, ASaveFailingAtAnyStepKeepsTheLastStateLoadable) {
  {
    // Leaves a=1 as generation 1 in slot 0 and a=2 as generation 2 in slot 1, so the save under
    // test goes to slot 0.
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("a", 2);  // both slots on disk
  }
  const Bytes a = ReadAll(Slot(0)), b = ReadAll(Slot(1));
  // Fails the first file call of the save, then the second, and so on. Once n is larger than the
  // number of calls a save makes, nothing fails and the loop ends, so a new step in the writer is
  // covered without changing the test.
  for (int n = 1;; ++n) {
    WriteAll(Slot(0), a);
    WriteAll(Slot(1), b);
    logs_.clear();
    // Opened before the failing calls are installed, so that n counts the calls of the save alone
    // and not those of loading.
    auto store = Open();
    enginetest::FailingFileCalls calls(n);
    {
      engine::durable::ScopedFileCalls use(calls);
      store->SetInt("a", 3);
    }
    if (calls.failed.empty()) break;
    SCOPED_TRACE("call " + std::to_string(n) + " (" + calls.failed + ") fails");
    EXPECT_EQ(store->GetInt("a"), 3);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("No space left on device"), std::string::npos) << logs_[0];
    // After a failed open or write, slot 0 has no complete new file and the reload takes 2 from
    // slot 1. When a later call fails, all bytes are already in the slot, so the reload finds 3
    // although the save was reported as failed.
    const bool allWritten = calls.failed != "open" && calls.failed != "write";
    EXPECT_EQ(Open()->GetInt("a"), allWritten ? 3 : 2);
    // The same store must recover without being reopened, now that the real file calls are back.
    store->SetInt("a", 4);
    EXPECT_EQ(Open()->GetInt("a"), 4);
  }
}

TEST_F(FileStoreTest, ValueOverTheCapsIsKeptInMemoryButNotSaved) {
  auto store = Open();
  store->SetInt("a", 1);
  // One element over the limit makes the snapshot impossible to encode, so the save fails as a
  // whole and the file keeps the state before it, with a alone.
  store->SetIntArray("big", std::vector<int>(engine::snapshot::kMaxArrayLength + 1));
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_EQ(store->GetIntArray("big").size(), engine::snapshot::kMaxArrayLength + 1);
  EXPECT_EQ(Open()->values(), (Values{{"a", 1}}));
}

// What a damaged slot looks like, and which of the two slots it hits. The
// newer slot (b, generation 6) holds {n: 2}, the older (a, 5) holds {n: 1}.
struct Damage {
  const char* name;
  // Gets the sealed bytes of the slot chosen by `which` and returns what to put there instead. For
  // kBoth the test does not call it and seals both slots with the other key itself.
  std::function<Bytes(const Bytes&)> damage;
  enum Which { kNewer, kOlder, kBoth } which = kNewer;
};

// Keeps the first n bytes, or for a negative n drops that many from the end: -16 on 100 bytes
// keeps 84. n must not exceed the size.
Bytes Truncated(const Bytes& b, long n) {
  return Bytes(b.begin(), b.begin() + (n < 0 ? long(b.size()) + n : n));
}
// Inverts a single bit of one byte. A negative position counts from the end, so -1 is the last
// byte; the position must lie within the data.
Bytes Flipped(const Bytes& b, long at) {
  Bytes m = b;
  m[at < 0 ? m.size() + at : at] ^= 0x10;
  return m;
}
// The fixed seed gives the same garbage on every run. The prefix counts towards n, and one that is
// already n bytes or longer comes back unchanged.
Bytes Random(std::size_t n, const Bytes& prefix = {}) {
  std::mt19937 rng(99);
  Bytes b = prefix;
  while (b.size() < n) b.push_back(std::uint8_t(rng()));
  return b;
}
// Lowest byte first, as the snapshot stores its numbers: 2 becomes 2, 0, 0, 0.
Bytes U32(std::uint32_t v) {
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The offsets follow the slot's layout: a 16-byte header with magic at 0, version at 4, flags at 6
// and generation from 8 to 15, then the nonce up to 39, the ciphertext from 40, and a 16-byte tag
// at the end. If that layout changes, these numbers must move with it or the cases no longer hit
// the part they name.
const Damage kDamages[] = {
    {"empty", [](const Bytes&) { return Bytes{}; }},
    {"one byte", [](const Bytes& b) { return Truncated(b, 1); }},
    {"cut inside the header", [](const Bytes& b) { return Truncated(b, 15); }},
    {"cut after the header", [](const Bytes& b) { return Truncated(b, 16); }},
    {"cut inside the nonce", [](const Bytes& b) { return Truncated(b, 39); }},
    {"cut after the nonce", [](const Bytes& b) { return Truncated(b, 40); }},
    {"tag missing", [](const Bytes& b) { return Truncated(b, -16); }},
    {"last byte missing", [](const Bytes& b) { return Truncated(b, -1); }},
    {"magic flipped", [](const Bytes& b) { return Flipped(b, 0); }},
    {"version flipped", [](const Bytes& b) { return Flipped(b, 4); }},
    {"flags set", [](const Bytes& b) { return Flipped(b, 6); }},
    {"generation raised", [](const Bytes& b) { return Flipped(b, 15); }},
    {"nonce flipped", [](const Bytes& b) { return Flipped(b, 20); }},
    {"ciphertext flipped", [](const Bytes& b) { return Flipped(b, 40); }},
    {"tag flipped", [](const Bytes& b) { return Flipped(b, -1); }},
    {"extra byte",
     [](const Bytes& b) {
       return Join({b, {0}});
     }},
    {"random garbage", [](const Bytes& b) { return Random(b.size()); }},
    {"garbage behind a good header",
     [](const Bytes& b) { return Random(b.size(), Truncated(b, 16)); }},
    {"over 1 MiB", [](const Bytes& b) { return Random(engine::snapshot::kMaxFileBytes + 1, b); }},
    {"sealed with another key",
     [](const Bytes&) {
       // Same values and generation as the undamaged newer slot, so the key is the one reason to
       // refuse it.
       return SealValues({{"n", 2}}, 6, kOtherKey);
     }},
    {"authentic, huge entry count",
     [](const Bytes&) {
       // The plain bytes are an entry count, then per entry a kind byte, a two-byte key length,
       // the key and the value. This claims 4294967295 entries and holds one. The seal is valid,
       // so the decoder must notice, and must not reserve memory for the claimed count.
       return SealRaw(Join({U32(0xFFFFFFFF), {1, 1, 0, 'n', 2, 0, 0, 0}}), 6);
     }},
    {"authentic, huge array length",
     [](const Bytes&) {
       // An array said to have 4294967295 elements with no bytes behind the length.
       return SealRaw(Join({U32(1), {2, 1, 0, 'n'}, U32(0xFFFFFFFF)}), 6);
     }},
    {"authentic, huge key length",
     [](const Bytes&) {
       // A key length of 65535 with one key byte and four value bytes left in the data.
       return SealRaw(Join({U32(1), {1, 0xFF, 0xFF, 'n'}, U32(2)}), 6);
     }},
    {"authentic, not a snapshot", [](const Bytes&) { return SealRaw(Random(40), 6); }},
    {"older slot truncated", [](const Bytes& b) { return Truncated(b, 30); }, Damage::kOlder},
    {"older slot tampered", [](const Bytes& b) { return Flipped(b, 50); }, Damage::kOlder},
    {"both slots under another key", [](const Bytes& b) { return Bytes{}; }, Damage::kBoth},
};

TEST_F(FileStoreTest, DamagedSlotIsMovedAsideAndTheStoreFallsBack) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    logs_.clear();
    const Values older{{"n", 1}}, newer{{"n", 2}};
    // Slot 0 gets generation 5 and slot 1 generation 6. Which of the two is damaged decides
    // whether the store must fall back to 5 or carry on from 6.
    Bytes a = SealValues(older, 5), b = SealValues(newer, 6);
    int damagedSlot = 1;
    Values expected = older;
    std::uint64_t expectedGeneration = 5;
    if (d.which == Damage::kNewer) {
      b = d.damage(b);
    } else if (d.which == Damage::kOlder) {
      a = d.damage(a);
      damagedSlot = 0;
      expected = newer;
      expectedGeneration = 6;
    } else {
      // With neither slot readable, the store must start empty at generation 0, just like a new
      // one, and still be able to save.
      a = SealValues(older, 5, kOtherKey);
      b = SealValues(newer, 6, kOtherKey);
      expected = {};
      expectedGeneration = 0;
    }
    WriteAll(Slot(0), a);
    WriteAll(Slot(1), b);

    auto store = Open();
    EXPECT_EQ(store->values(), expected);
    EXPECT_EQ(store->generation(), expectedGeneration);
    EXPECT_TRUE(store->persistent());
    // One line even when both slots are damaged; in that case the check below needs it to name
    // progress.b, since damagedSlot stays 1.
    ASSERT_EQ(logs_.size(), 1u);
    const std::string slotName = FilePreferenceStore::kSlotNames[damagedSlot];
    EXPECT_NE(logs_[0].find(slotName + " is damaged"), std::string::npos) << logs_[0];
    const fs::path aside = dir_ / (slotName + ".damaged-1");
    // The set-aside copy must hold the damaged bytes exactly; moving a slot aside must not lose or
    // rewrite anything.
    EXPECT_EQ(ReadAll(aside), damagedSlot == 0 ? a : b);
    EXPECT_FALSE(fs::exists(Slot(damagedSlot)));
    if (d.which == Damage::kBoth) {
      EXPECT_EQ(ReadAll(dir_ / "progress.a.damaged-1"), a);
    }

    // The next save fills the freed slot; the good one and the set-aside
    // copy stay as they were.
    store->SetInt("n", 3);
    // Checked for the newer slot only: there slot 1 was freed and takes the save, so slot 0 must
    // still hold generation 5. With an older slot damaged, slot 0 is the one being refilled.
    if (d.which == Damage::kNewer) {
      EXPECT_EQ(ReadAll(Slot(0)), a);
      EXPECT_EQ(ReadAll(aside), b);
    }
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("n"), 3);
    // The damaged file has left its slot, so reopening finds nothing more to report.
    EXPECT_EQ(logs_.size(), 1u);
  }
}

TEST_F(FileStoreTest, OnlyTheNewestFewDamagedCopiesAreKept) {
  for (int round = 1; round <= 5; ++round) {
    fs::create_directories(dir_);
    // Ten equal bytes are no valid slot, and their value tells the rounds apart. Opening the store
    // is enough to move them aside, so the returned store is dropped at once.
    WriteAll(Slot(0), Bytes(10, std::uint8_t(round)));
    Open();
  }
  std::vector<std::string> expected;
  // Copies are numbered upwards and the lowest numbers go first. If kDamagedKept were 3, the names
  // left after five rounds would end in 3, 4 and 5.
  for (int n = 5 - FilePreferenceStore::kDamagedKept + 1; n <= 5; ++n) {
    expected.push_back("progress.a.damaged-" + std::to_string(n));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(dir_), expected);
  EXPECT_EQ(ReadAll(dir_ / "progress.a.damaged-5"), Bytes(10, 5));
  EXPECT_EQ(logs_.size(), 5u);
}

// A save torn after any number of bytes: the slot being written holds a
// prefix of the new file, alone or over the bytes it held before.
TEST_F(FileStoreTest, SaveTornAtAnyByteLoadsOldOrNew) {
  Bytes before, older, newer;
  {
    auto store = Open();
    store->SetIntArray("arr", {0, 0});  // generation 1, slot a
    before = ReadAll(Slot(0));
    store->SetIntArray("arr", {1, 1});  // 2, slot b
    older = ReadAll(Slot(1));
    store->SetIntArray("arr", {2, 2});  // 3, slot a
    newer = ReadAll(Slot(0));
  }
  // The old and new file must be equally long, or the old tail would not line up with the bytes it
  // stands for in the torn file.
  ASSERT_EQ(before.size(), newer.size());
  for (int overOld = 0; overOld < 2; ++overOld) {
    for (std::size_t n = 0; n <= newer.size(); ++n) {
      SCOPED_TRACE(::testing::Message()
                   << "torn after " << n << (overOld ? " over old bytes" : ""));
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      Bytes torn(newer.begin(), newer.begin() + long(n));
      // Models writing over the old file in place: the first n bytes are new and the rest are
      // still the old ones. Without this step the file simply ends after n bytes.
      if (overOld) torn.insert(torn.end(), before.begin() + long(n), before.end());
      WriteAll(Slot(0), torn);
      WriteAll(Slot(1), older);
      logs_.clear();
      auto store = Open();
      // The old file's tail can match the new one's by chance (a tag's last
      // byte does one time in 256): then the slot is whole.
      const bool complete = torn == newer;
      EXPECT_EQ(store->GetIntArray("arr"),
                (complete ? std::vector<int>{2, 2} : std::vector<int>{1, 1}));
      // Torn before the generation, the slot still holds its valid old file.
      const bool valid = complete || torn == before;
      EXPECT_EQ(logs_.size(), valid ? 0u : 1u);
    }
  }
}

// The state after `s` changes of the crash test's writer: it cycles through
// three keys, the array's length varying so that file sizes differ.
Values StateAfter(std::uint64_t s) {
  // Each step changes one key, in the order arr, n, col, and a key is absent until its first turn.
  // After step 5 there have been two array, two int and one colour change: arr is {2, 2, 2}, n is
  // 2 and col is (1, 1, 1, 1). No two steps give the same state, which is what lets StepOf
  // identify one.
  Values v;
  const int arrays = int((s + 2) / 3), ints = int((s + 1) / 3), colours = int(s / 3);
  if (arrays) v["arr"] = std::vector<int>(std::size_t(1 + arrays % 40), arrays);
  if (ints) v["n"] = ints;
  if (colours) v["col"] = Color{float(colours), float(colours), float(colours), 1};
  return v;
}
// Makes the single change that leads from state s-1 to state s, so the store must be in state s-1
// and s must be at least 1; for 0 the lookup of "col" would throw.
void ApplyStep(FilePreferenceStore& store, std::uint64_t s) {
  const Values target = StateAfter(s);
  switch (s % 3) {
    case 1:
      store.SetIntArray("arr", std::get<std::vector<int>>(target.at("arr")));
      break;
    case 2:
      store.SetInt("n", std::get<int>(target.at("n")));
      break;
    default:
      store.SetColor("col", std::get<Color>(target.at("col")));
      break;
  }
}
// Which step a loaded state is, or -1 if it is no state the writer made.
long StepOf(const Values& v, std::uint64_t from, std::uint64_t to) {
  // Both ends are included. Callers keep the range narrow, so a state that is valid but too old or
  // too new is rejected as well.
  for (std::uint64_t s = from; s <= to; ++s) {
    if (StateAfter(s) == v) return long(s);
  }
  return -1;
}

// A writer process, killed at random moments: each reload must be a state
// it finished saving or the one it was saving, never anything else.
TEST_F(FileStoreTest, WriterKilledAtRandomMomentsLeavesOldOrNewState) {
  std::mt19937 rng(2024);
  std::uint64_t confirmed = 0;  // the writer reported this save finished
  int tornLoads = 0;
  for (int round = 0; round < 200; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      auto store = FilePreferenceStore::Open(dir_, kKey);
      // The child works out from disk where the last round stopped. Exit code 3 means that it
      // loaded a state no step produces.
      long s = StepOf(store->values(), 0, confirmed + 2);
      if (s < 0) ::_exit(3);
      // Has no end of its own; the parent's kill stops it. The child also leaves through _exit on
      // errors, so it never runs the fixture's destructor, which would delete the folder the
      // parent is testing.
      for (std::uint64_t step = std::uint64_t(s) + 1;; ++step) {
        ApplyStep(*store, step);
        // Sent after the change has returned, so a number in the pipe stands for a finished save.
        // A kill between the save and this write leaves a saved step unreported.
        if (::write(pipeFds[1], &step, sizeof step) != sizeof step) ::_exit(4);
      }
    }
    ::close(pipeFds[1]);
    // Kill only once this round has saved, so every round moves on however
    // slow the disk is, then at a random moment among the saves that follow.
    std::uint64_t step = 0;
    // Blocks until the first report. The parent has closed its own write end, so if the child dies
    // early the read returns 0 instead of waiting forever.
    if (::read(pipeFds[0], &step, sizeof step) == sizeof step) confirmed = step;
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Being ended by a signal is the expected outcome. A normal exit means the child gave up by
    // itself, with code 3 or 4.
    ASSERT_TRUE(WIFSIGNALED(status))
        << "writer exited with " << WEXITSTATUS(status) << " in round " << round;
    while (::read(pipeFds[0], &step, sizeof step) == sizeof step) confirmed = step;
    ::close(pipeFds[0]);

    logs_.clear();
    auto store = Open();
    // Counts the rounds in which loading had something to report, such as a half-written slot that
    // was moved aside.
    tornLoads += int(!logs_.empty());
    // At most one save past the confirmed one finished and one more began.
    long loaded = StepOf(store->values(), confirmed, confirmed + 2);
    ASSERT_GE(loaded, 0) << "round " << round << ": not a state between steps " << confirmed
                         << " and " << confirmed + 2;
    // Takes over a save that finished unreported, because the next child continues from what is on
    // disk.
    confirmed = std::uint64_t(loaded);
  }
  // Each of the 200 rounds waits for at least one new save, so the count cannot be lower.
  EXPECT_GE(confirmed, 200u);
  // Recorded and not checked, since how many kills hit the middle of a save depends on timing.
  RecordProperty("torn_loads", tornLoads);
}

}  // namespace

// A slot that is there but cannot be read is not damaged: the game plays
// from what it could read, says so once, and writes nothing over it.
struct Unreadable {
  const char* name;
  // Puts the unreadable thing at `slot`; `outside` is a path beyond the save folder for links to
  // point at.
  std::function<void(const fs::path& slot, const fs::path& outside)> make;
  const char* reason;
  bool needsNonRoot = false;  // file modes do not stop root
  // Lets GoogleTest print the case's name instead of the raw bytes of the struct.
  friend void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }
};

// The slots that hold real data carry generation 9, above the good slot's 6, so reading one by
// mistake would show up as n=9. Opening a pipe for reading normally waits for a writer, so a store
// that did so would hang here.
const Unreadable kUnreadables[] = {
    {"permission denied",
     [](const fs::path& slot, const fs::path&) {
       WriteAll(slot, SealValues({{"n", 9}}, 9));
       fs::permissions(slot, fs::perms::none);
     },
     "Permission denied", true},
    {"a folder in its place",
     [](const fs::path& slot, const fs::path&) { fs::create_directory(slot); },
     "not a regular file"},
    {"a pipe in its place",
     [](const fs::path& slot, const fs::path&) { ::mkfifo(slot.c_str(), 0600); },
     "not a regular file"},
    {"a link to a good slot elsewhere",
     [](const fs::path& slot, const fs::path& outside) {
       WriteAll(outside, SealValues({{"n", 9}}, 9));
       fs::create_symlink(outside, slot);
     },
     "symbolic link"},
    {"a dangling link",
     [](const fs::path& slot, const fs::path& outside) { fs::create_symlink(outside, slot); },
     "symbolic link"},
};

class UnreadableSlotTest : public FileStoreTest,
                           public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableSlotTest, PlaysFromMemoryAndWritesNothing) {
  const Unreadable& u = GetParam();
  if (u.needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
  fs::create_directories(dir_);
  const fs::path outside = root_ / "outside";
  const Bytes good = SealValues({{"n", 2}}, 6);
  // The other slot is good, which shows that one unreadable slot does not cost the player the
  // values in the second.
  WriteAll(Slot(1), good);
  u.make(Slot(0), outside);
  const auto before = Listing(dir_);
  // Looks at the path itself without following links, so a file created through the dangling link
  // would be noticed.
  const bool outsideBefore = fs::exists(fs::symlink_status(outside));
  {
    auto store = Open();
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->values(), (Values{{"n", 2}})) << "what could be read is played";
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("progress.a cannot be read"), std::string::npos) << logs_[0];
    EXPECT_NE(logs_[0].find(u.reason), std::string::npos) << logs_[0];
    EXPECT_NE(logs_[0].find("memory"), std::string::npos) << logs_[0];
    store->SetInt("n", 3);
    store->SetInt("n", 4);
    EXPECT_EQ(store->GetInt("n"), 4);
    EXPECT_EQ(logs_.size(), 1u);
  }
  // The folder must not gain a .damaged copy or a temporary file: what could not be read may still
  // be the player's newest progress.
  EXPECT_EQ(Listing(dir_), before) << "nothing moved aside, nothing new";
  EXPECT_EQ(ReadAll(Slot(1)), good);
  EXPECT_EQ(fs::exists(fs::symlink_status(outside)), outsideBefore)
      << "nothing written through a link";
}

INSTANTIATE_TEST_SUITE_P(Slots, UnreadableSlotTest, ::testing::ValuesIn(kUnreadables),
                         [](const ::testing::TestParamInfo<Unreadable>& info) {
                           // Test names may hold only letters, digits and underscores, so the rest
                           // is dropped: "a pipe in its place" becomes "apipeinitsplace". Case
                           // names must stay distinct after that.
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// The same refusals as the system gives them, for root too: the slot's
// open is denied, or its read fails.
TEST_F(FileStoreTest, ASlotTheSystemWillNotOpenOrReadIsLeftAlone) {
  using enginetest::FaultyDisk;
  struct Case {
    FaultyDisk::Call call;
    int k;  // the folder is opened first, then progress.a, then progress.b
    int error;
    const char* reason;
  };
  const Case cases[] = {
      {FaultyDisk::kOpen, 2, EACCES, "Permission denied"},
      {FaultyDisk::kRead, 1, EIO, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    logs_.clear();
    const Bytes a = SealValues({{"n", 1}}, 5), b = SealValues({{"n", 2}}, 6);
    WriteAll(Slot(0), a);
    WriteAll(Slot(1), b);
    {
      // Fails a single call, so progress.b still loads normally and supplies n=2.
      FaultyDisk disk(c.call, c.k, false, c.error);
      // Declared outside the inner scope so that the store outlives the fault. The later SetInt
      // runs with working file calls and must still write nothing, because the store decided at
      // Open not to save.
      std::unique_ptr<FilePreferenceStore> store;
      {
        engine::durable::ScopedFileCalls use(disk);
        store = Open();
      }
      EXPECT_EQ(store->GetInt("n"), 2);
      EXPECT_FALSE(store->persistent());
      ASSERT_EQ(logs_.size(), 1u);
      EXPECT_NE(logs_[0].find(std::string("progress.a cannot be read (cannot ")), std::string::npos)
          << logs_[0];
      EXPECT_NE(logs_[0].find(c.reason), std::string::npos) << logs_[0];
      store->SetInt("n", 3);
    }
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"progress.a", "progress.b"}));
    EXPECT_EQ(ReadAll(Slot(0)), a);
    EXPECT_EQ(ReadAll(Slot(1)), b);
  }
}

// A folder that is a link, or that someone else may change, is not used at
// all: the game plays from memory and nothing is read or written there.
struct HostileFolder {
  const char* name;
  // Sets up `dir` as the save folder to be judged; `elsewhere` is a second path for links to lead
  // to.
  std::function<void(const fs::path& dir, const fs::path& elsewhere)> make;
  const char* reason;  // null: the folder is fine
  enum { kAnyone, kRootOnly } who = kAnyone;
  friend void PrintTo(const HostileFolder& f, std::ostream* os) { *os << f.name; }
};

const HostileFolder kFolders[] = {
    {"a link to a folder elsewhere",
     [](const fs::path& dir, const fs::path& elsewhere) {
       fs::create_directories(elsewhere);
       fs::create_directory_symlink(elsewhere, dir);
     },
     "symbolic link"},
    {"a dangling link",
     [](const fs::path& dir, const fs::path& elsewhere) {
       fs::create_directory_symlink(elsewhere, dir);
     },
     "symbolic link"},
    {"writable by everyone",
     [](const fs::path& dir, const fs::path&) {
       fs::create_directories(dir);
       fs::permissions(dir, fs::perms::all);
     },
     "others may write"},
    {"writable by its group",
     [](const fs::path& dir, const fs::path&) {
       fs::create_directories(dir);
       fs::permissions(dir, fs::perms::owner_all | fs::perms::group_all);
     },
     "others may write"},
    {"owned by another user",
     [](const fs::path& dir, const fs::path&) {
       fs::create_directories(dir);
       // Needs root, hence kRootOnly. A failed assertion here leaves just this lambda, not the
       // test that called it.
       ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
     },
     "belongs to another user", HostileFolder::kRootOnly},
    {"writable by everyone but sticky",
     [](const fs::path& dir, const fs::path&) {
       fs::create_directories(dir);
       // In a sticky folder other users cannot rename or delete files they do not own, so the
       // slots cannot be swapped and the folder is accepted.
       fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
     },
     nullptr},
};

class HostileFolderTest : public FileStoreTest,
                          public ::testing::WithParamInterface<HostileFolder> {};

TEST_P(HostileFolderTest, IsRefusedAndLeftAsItWas) {
  const HostileFolder& f = GetParam();
  if (f.who == HostileFolder::kRootOnly && ::geteuid() != 0)
    GTEST_SKIP() << "only root can give a folder to another user";
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directories(root_);
  f.make(dir_, elsewhere);
  // A good slot there would be loaded if the folder were used.
  std::error_code ec;
  const Bytes good = SealValues({{"n", 2}}, 6);
  // The check follows links, so for a link to a real folder the slot is written into the folder
  // behind it. A dangling link gets none.
  if (fs::is_directory(dir_, ec)) WriteAll(Slot(0), good);
  // Through the link, if there is one.
  const auto before = fs::exists(dir_, ec) ? Listing(dir_) : std::vector<std::string>{};
  auto store = Open();
  // The accepted folder must work in full: load the slot, save a change and give it back on
  // reopening, without a log line.
  if (!f.reason) {
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("n"), 2);
    store->SetInt("n", 3);
    EXPECT_EQ(Open()->GetInt("n"), 3);
    EXPECT_TRUE(logs_.empty()) << logs_[0];
    return;
  }
  EXPECT_FALSE(store->persistent());
  EXPECT_FALSE(store->folderAccepted());
  // The good slot holds n=2, so an empty result shows that the folder was refused before any slot
  // was loaded.
  EXPECT_TRUE(store->values().empty()) << "nothing is read from it";
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find(f.reason), std::string::npos) << logs_[0];
  EXPECT_NE(logs_[0].find("memory"), std::string::npos) << logs_[0];
  store->SetInt("n", 3);
  EXPECT_EQ(store->GetInt("n"), 3);
  EXPECT_EQ(logs_.size(), 1u);
  EXPECT_EQ(fs::exists(dir_, ec) ? Listing(dir_) : std::vector<std::string>{}, before);
  // A non-empty listing means the good slot was put there above, and it must still have the same
  // bytes.
  if (!before.empty()) {
    EXPECT_EQ(ReadAll(Slot(0)), good);
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, HostileFolderTest, ::testing::ValuesIn(kFolders),
                         [](const ::testing::TestParamInfo<HostileFolder>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST_F(FileStoreTest, ANewFolderAndItsSlotsAreTheOwnersAlone) {
  // With the mask at 0 the system strips no permission bits, so the modes found below are those
  // the store itself asked for. The mask belongs to the whole process and is put back before the
  // checks.
  const mode_t mask = ::umask(0);  // whatever the user's mask lets through
  auto store = Open();
  store->SetInt("n", 1);
  // The second change fills the second slot, so both files exist for the loop below.
  store->SetInt("n", 2);
  ::umask(mask);
  EXPECT_EQ(fs::status(dir_).permissions(), fs::perms::owner_all);
  for (int s = 0; s < 2; ++s)
    EXPECT_EQ(fs::status(Slot(s)).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}
