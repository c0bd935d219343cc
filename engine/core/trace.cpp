/*
 * Writes each event as one JSON object into a line buffer and passes it to the sink when the
 * event's Builder is destroyed. Event writes the opening fields, Builder calls append more, and
 * Emit closes the object. Without a sink the Builder holds a null trace and its appends do
 * nothing. The buffer is shared by the whole Trace, so one event must end before the next begins.
 */
#include "engine/core/trace.h"

#include <cmath>
#include <cstdio>

namespace engine {

Trace::Builder::~Builder() {
  if (trace_) trace_->Emit();
}

Trace::Builder& Trace::Builder::Str(std::string_view key, std::string_view value) {
  if (trace_) {
    trace_->Key(key);
    AppendJsonString(trace_->line_, value);
  }
  return *this;
}

Trace::Builder& Trace::Builder::Num(std::string_view key, double value) {
  if (trace_) {
    trace_->Key(key);
    AppendJsonNumber(trace_->line_, value);
  }
  return *this;
}

Trace::Builder& Trace::Builder::Int(std::string_view key, long long value) {
  if (trace_) {
    trace_->Key(key);
    trace_->line_ += std::to_string(value);
  }
  return *this;
}

Trace::Builder& Trace::Builder::Bool(std::string_view key, bool value) {
  if (trace_) {
    trace_->Key(key);
    trace_->line_ += value ? "true" : "false";
  }
  return *this;
}

// The text goes in unchecked and unescaped, so it must be one complete JSON value.
Trace::Builder& Trace::Builder::Raw(std::string_view key, std::string_view json) {
  if (trace_) {
    trace_->Key(key);
    trace_->line_ += json;
  }
  return *this;
}

Trace::Builder Trace::Event(std::string_view name) {
  if (!sink_) return Builder(nullptr);
  line_.clear();
  line_ += "{\"t\":";
  // Rounds to a tenth of a millisecond: 1.23456 becomes 1.2346.
  AppendJsonNumber(line_, std::round(realSeconds_ * 10000.0) / 10000.0);
  line_ += ",\"f\":";
  line_ += std::to_string(frame_);
  line_ += ",\"ev\":";
  AppendJsonString(line_, name);
  return Builder(this);
}

void Trace::Key(std::string_view key) {
  line_ += ',';
  AppendJsonString(line_, key);
  line_ += ':';
}

void Trace::Emit() {
  line_ += '}';
  if (sink_) sink_(line_);
}

void Trace::AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The unsigned cast lets UTF-8 bytes from 0x80 up, negative where char is signed, pass
        // unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void Trace::AppendJsonNumber(std::string& out, double value) {
  // JSON has no NaN or infinity.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // Shortest form that reads back as the same float the game used.
  char buf[32];
  double back = 0;
  // The float 0.1 arrives as 0.100000001..., yet four digits already read back as the same float,
  // giving 0.1. Nine digits are enough for any float.
  for (int precision = 4; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    std::sscanf(buf, "%lf", &back);
    if (static_cast<float>(back) == static_cast<float>(value)) break;
  }
  out += buf;
}

}  // namespace engine
