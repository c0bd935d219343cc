// Structured event trace. The simulator and tests attach a sink and read one
// JSON object per event; without a sink every call is a cheap no-op, so the
// game can trace freely on hot paths.
//
//   if (auto e = trace.Event("score")) e.Num("points", 3);
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Trace {
 public:
  using Sink = std::function<void(std::string_view jsonLine)>;

  class Builder {
   public:
    explicit Builder(Trace* trace) : trace_(trace) {}
    Builder(Builder&& o) noexcept : trace_(o.trace_) { o.trace_ = nullptr; }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    ~Builder();

    explicit operator bool() const { return trace_ != nullptr; }
    Builder& Str(std::string_view key, std::string_view value);
    Builder& Num(std::string_view key, double value);
    Builder& Int(std::string_view key, long long value);
    Builder& Bool(std::string_view key, bool value);
    // Appends an already-formatted JSON value.
    Builder& Raw(std::string_view key, std::string_view json);

   private:
    Trace* trace_;
  };

  void SetSink(Sink sink) { sink_ = std::move(sink); }
  bool enabled() const { return static_cast<bool>(sink_); }
  // Stamp for the next events: real seconds since launch and frame number.
  void SetClock(double realSeconds, unsigned long long frame) {
    realSeconds_ = realSeconds;
    frame_ = frame;
  }

  Builder Event(std::string_view name);

  static void AppendJsonString(std::string& out, std::string_view text);
  static void AppendJsonNumber(std::string& out, double value);

 private:
  void Key(std::string_view key);
  void Emit();

  Sink sink_;
  std::string line_;
  double realSeconds_ = 0;
  unsigned long long frame_ = 0;
};

}  // namespace engine
