#include "sdk/overlay.h"

#include <cmath>
#include <vector>

namespace sdk::overlay {

namespace {

class DeferredCall final : public engine::Component {
 public:
  explicit DeferredCall(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Update() override {
    if (!fn_) return;
    auto fn = std::move(fn_);
    fn_ = nullptr;
    gameObject().scene().Destroy(gameObject());
    fn();
  }

 private:
  std::function<void()> fn_;
};

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += IsContinuationByte(c) ? 0 : 1;
  return n;
}

}  // namespace

Root MakeRoot(engine::Engine& engine, std::string name) {
  engine::Camera* camera = engine.mainCamera();
  if (!camera) return {};
  const float w = static_cast<float>(engine.platform().screenWidth());
  const float h = static_cast<float>(engine.platform().screenHeight());
  const float halfHeight = std::tan(camera->fieldOfView * engine::kDegToRad / 2) * kDepth;
  engine::GameObject& root =
      engine.scene().CreateObject(std::move(name), &camera->gameObject().transform());
  root.transform().SetLocalPosition({0, 0, kDepth});
  root.transform().SetLocalScale({halfHeight, halfHeight, halfHeight});
  return {&root, (w > 0 && h > 0) ? w / h : 1.0f};
}

engine::SpriteRenderer& Sprite(engine::GameObject& parent, std::string name, engine::Vector3 local,
                               engine::Vector3 size, engine::Color color, int order) {
  return engine::ui::Sprite(parent, std::move(name), local, size, {}, color, order);
}

engine::TextMesh& Text(engine::GameObject& parent, std::string name, engine::Vector3 local,
                       float lineHeight, std::string text, engine::Color color) {
  auto& mesh = engine::ui::Text(parent, std::move(name), local, lineHeight, std::move(text), color);
  mesh.sortingOrder = kTextOrder;
  return mesh;
}

engine::TouchControl& Button(engine::GameObject& object, engine::Vector3 size,
                             std::string operation, std::function<void()> press) {
  return engine::ui::Button(object, size, kUiLayer, 0.02f, std::move(operation), std::move(press));
}

void Defer(engine::Engine& engine, std::function<void()> fn) {
  engine.scene().CreateObject("SdkDeferredCall").AddComponent<DeferredCall>(std::move(fn));
}

std::string Wrap(std::string_view text, size_t maxChars) {
  if (maxChars == 0) maxChars = 1;
  std::vector<std::string_view> words;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::string out;
  size_t lineChars = 0;
  auto newLine = [&] {
    if (!out.empty()) out += '\n';
    lineChars = 0;
  };
  for (std::string_view word : words) {
    size_t chars = CodePoints(word);
    if (lineChars > 0 && lineChars + 1 + chars <= maxChars) {
      out += ' ';
      ++lineChars;
    } else if (lineChars > 0) {
      newLine();
    }
    // A word longer than a line is cut at code point boundaries.
    while (chars > maxChars) {
      size_t bytes = 0, taken = 0;
      for (; bytes < word.size(); ++bytes) {
        if (IsContinuationByte(word[bytes])) continue;
        if (taken == maxChars) break;
        ++taken;
      }
      out += word.substr(0, bytes);
      word.remove_prefix(bytes);
      chars -= maxChars;
      newLine();
    }
    out += word;
    lineChars += chars;
  }
  return out;
}

void UiInputHold::Hold(engine::Engine& engine) {
  engine::Camera* camera = engine.mainCamera();
  if (camera && !camera->uiInputEnabled) {
    camera->uiInputEnabled = true;
    turnedOn_ = true;
  }
}

void UiInputHold::Release(engine::Engine& engine) {
  engine::Camera* camera = engine.mainCamera();
  if (camera && turnedOn_) camera->uiInputEnabled = false;
  turnedOn_ = false;
}

}  // namespace sdk::overlay
