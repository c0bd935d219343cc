/*
 * Reads both rounds once at construction and then answers from memory. Keep updates the members
 * before it calls Save, so a failed write costs the file but not the round in play. Load and Save
 * open the folder afresh on each call and report failures as a log line instead of returning them.
 */
#include "host/replay_shelf.h"

#include <vector>

#include "engine/storage/durable_file.h"

namespace host {

ReplayShelf::ReplayShelf(std::filesystem::path folder, std::function<void(std::string_view)> log)
    : folder_(std::move(folder)), log_(std::move(log)) {
  if (folder_.empty()) return;
  last_ = Load(kLastFile);
  best_ = Load(kBestFile);
}

std::optional<game::Replay> ReplayShelf::Load(const char* name) {
  std::string error;
  engine::durable::Folder folder = engine::durable::Folder::OpenOwn(folder_, error);
  std::vector<std::uint8_t> bytes;
  engine::durable::ReadStatus status = engine::durable::ReadStatus::kUnreadable;
  if (folder.isOpen()) {
    status = engine::durable::ReadFile(folder, name, game::kMaxReplayBytes, bytes, error);
  }
  // A missing file returns at once without a log line, since nothing has been kept yet. The other
  // failures leave the switch and share the line below.
  switch (status) {
    case engine::durable::ReadStatus::kMissing:
      return std::nullopt;
    case engine::durable::ReadStatus::kTooLarge:
      error = "not a replay: too large";
      break;
    case engine::durable::ReadStatus::kUnreadable:
      break;
    case engine::durable::ReadStatus::kRead:
      if (auto replay = game::DecodeReplay(bytes, &error)) return replay;
      break;
  }
  if (log_) log_(std::string("replays: ") + name + ": " + error + "; it is left as it is");
  return std::nullopt;
}

void ReplayShelf::Save(const char* name, const game::Replay& replay) {
  if (folder_.empty()) return;
  std::string error;
  engine::durable::Folder folder = engine::durable::Folder::OpenOwn(folder_, error);
  if (folder.isOpen() &&
      engine::durable::ReplaceFile(folder, name, game::EncodeReplay(replay), error)) {
    return;
  }
  if (log_) log_(std::string("replays: ") + name + " not saved: " + error);
}

void ReplayShelf::Keep(const game::Replay& replay) {
  last_ = replay;
  Save(kLastFile, replay);
  // Strictly more: with a best of 50, another 50 leaves the older round in place.
  if (!best_ || replay.result.points > best_->result.points) {
    best_ = replay;
    Save(kBestFile, replay);
  }
}

}  // namespace host
