// The game services' records file on any bytes. What loads survives a save
// and a second load unchanged: the file the game writes reads back as what
// it held.
#include <string>

#include "engine/core/trace.h"
#include "engine/platform/game_services.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool SameRecords(const engine::GameServices& a, const engine::GameServices& b) {
  if (a.achievements() != b.achievements() || a.boards().size() != b.boards().size()) return false;
  for (const auto& [name, board] : a.boards()) {
    const engine::GameServices::Board& other = b.board(name);
    if (board.best != other.best || board.newest != other.newest) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = (fuzz::FreshFolder("services") / "services.txt").string();
  fuzz::WriteFile(file, data, size);
  engine::Trace trace;
  auto services = [&] {
    engine::GameServices s(
        trace, [] { return 0.0; }, [](std::string_view) {});
    s.SetWallClock([] { return 1767225600LL; });
    return s;
  };
  engine::GameServices first = services();
  first.UseFile(file);
  for (const auto& [name, board] : first.boards()) {
    fuzz::Check(board.best.size() <= engine::GameServices::kKeptScores,
                "a board keeps at most its share of scores");
    for (size_t i = 1; i < board.best.size(); ++i)
      fuzz::Check(board.best[i - 1].value >= board.best[i].value,
                  "a board's best come highest first");
  }
  first.ReportScore("fuzz", 7);  // writes the file whole
  engine::GameServices second = services();
  second.UseFile(file);
  fuzz::Check(SameRecords(first, second), "the saved records read back as they were");
  return 0;
}
