// The progress store's loader on any pair of slot files. The input is one
// flags byte, two bytes (little-endian) giving the length of progress.a,
// then progress.a and progress.b. With a flag set a slot's bytes are taken
// as a snapshot and sealed here with the build's key, so the fuzzer reaches
// the values behind the seal as well as the seal itself.
//
// Whatever loads, a save lands: a second store opened on the folder holds
// exactly what the first held after it. When the harness sealed every slot
// there is, it knows which one must win: the newest that decodes, else none.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/storage/file_preference_store.h"
#include "engine/storage/sealed_snapshot.h"
#include "engine/storage/snapshot.h"
#include "game/scene/build_settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

enum Flags : std::uint8_t {
  kSealA = 1,       // progress.a's bytes are a snapshot to seal
  kSealB = 2,       // so are progress.b's
  kNoB = 4,         // there is no progress.b
  kANewer = 8,      // a sealed progress.a has the higher generation
  kBIsFolder = 16,  // progress.b is a folder (it cannot be read)
};

const engine::StoreKey& Key() {
  static const engine::StoreKey key = [] {
    const auto parsed = engine::ParseStoreKey(game::BuiltInSettings().storeKeyHex);
    fuzz::Check(parsed.key.has_value(), "the build's store key parses");
    return *parsed.key;
  }();
  return key;
}

void WriteSlot(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, bool seal,
               std::uint64_t generation) {
  if (!seal) return fuzz::WriteFile(path, bytes.data(), bytes.size());
  std::vector<std::uint8_t> sealed;
  std::string error;
  fuzz::Check(engine::seal::Seal(Key(), generation, bytes, sealed, error), "a snapshot seals");
  fuzz::WriteFile(path, sealed.data(), sealed.size());
}

std::vector<std::uint8_t> Encoded(const engine::PreferenceStore& store) {
  std::vector<std::uint8_t> out;
  std::string error;
  engine::snapshot::Encode(store.values(), out, error);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const std::size_t lengthA = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
  const std::span<const std::uint8_t> a(data + 3, lengthA),
      b(data + 3 + lengthA, size - 3 - lengthA);

  const std::filesystem::path folder = fuzz::FreshFolder("store");
  std::error_code ec;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  const bool aNewer = flags & kANewer;
  WriteSlot(folder / "progress.a", a, flags & kSealA, aNewer ? 2 : 1);
  if (flags & kBIsFolder) {
    std::filesystem::create_directory(folder / "progress.b", ec);
  } else if (!(flags & kNoB)) {
    WriteSlot(folder / "progress.b", b, flags & kSealB, aNewer ? 1 : 2);
  }

  // The slot the store must load, when every slot there is was sealed here.
  const bool hasB = !(flags & (kNoB | kBIsFolder));
  std::optional<std::vector<std::uint8_t>> expected;
  const bool fits = size + engine::seal::kOverheadBytes <= engine::snapshot::kMaxFileBytes;
  if (fits && (flags & kSealA) && (!hasB || (flags & kSealB))) {
    std::string error;
    const auto valuesA = engine::snapshot::Decode(a, error);
    const auto valuesB = hasB ? engine::snapshot::Decode(b, error) : std::nullopt;
    const auto& winner = valuesA && (aNewer || !valuesB) ? valuesA : valuesB;
    expected.emplace();
    if (winner)
      engine::snapshot::Encode(*winner, *expected, error);
    else
      engine::snapshot::Encode({}, *expected, error);
  }

  auto quiet = [](std::string_view) {};
  auto first = engine::FilePreferenceStore::Open(folder, Key(), quiet);
  fuzz::Check(first != nullptr, "a store always opens");
  if (expected)
    fuzz::Check(Encoded(*first) == *expected, "the newest slot that decodes is the one loaded");
  if (!first->persistent()) return 0;  // plays from memory and writes nothing
  first->SetInt("fuzz.probe", first->GetInt("fuzz.probe") + 1);
  const std::vector<std::uint8_t> held = Encoded(*first);
  const std::uint64_t generation = first->generation();
  first.reset();

  auto second = engine::FilePreferenceStore::Open(folder, Key(), quiet);
  fuzz::Check(second->generation() == generation, "the save is the newest state");
  fuzz::Check(Encoded(*second) == held, "the saved values read back as they were");
  return 0;
}
