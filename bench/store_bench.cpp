// One save of a typical progress snapshot: encode, seal, write and fsync a
// slot file. The game saves a few times per round.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/storage/file_preference_store.h"

namespace {

namespace fs = std::filesystem;

engine::StoreKey BenchKey() {
  return *engine::ParseStoreKey("5f3a9c0e1b2d4f6a8c7e9d0b1a2c3e4f5a6b7c8d9e0f1a2b3c4d5e6f7a8b9c0d")
              .key;
}

// Scores, counters, a purse, unlocked balls and a few colours.
void FillTypicalProgress(engine::PreferenceStore& store) {
  for (int i = 0; i < 16; ++i) store.SetInt("stat" + std::to_string(i), i * 37);
  store.SetIntArray("owned", std::vector<int>(40, 1));
  store.SetIntArray("seen", std::vector<int>(40, 0));
  for (int i = 0; i < 4; ++i)
    store.SetColor("colour" + std::to_string(i), {0.1f * i, 0.5f, 0.9f, 1});
}

void BM_StoreSave(benchmark::State& state) {
  const fs::path dir =
      fs::temp_directory_path() / ("turnroll-store-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    auto store = engine::FilePreferenceStore::Open(dir, BenchKey(), [&](std::string_view line) {
      state.SkipWithError(std::string(line).c_str());
    });
    FillTypicalProgress(*store);
    int score = 0;
    for (auto _ : state) store->SetInt("best", ++score);
    state.counters["file_bytes"] = double(fs::file_size(dir / "progress.a"));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMicrosecond);

}  // namespace
