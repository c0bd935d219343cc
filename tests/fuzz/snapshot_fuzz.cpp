// The preference snapshot's decoder on any bytes. A snapshot it accepts
// must encode back to exactly those bytes: one set of values has one
// encoding, so anything else means the decoder let through what the encoder
// never writes.
#include <span>
#include <string>
#include <vector>

#include "engine/storage/snapshot.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto values = engine::snapshot::Decode({data, size}, error);
  if (!values) {
    fuzz::Check(!error.empty(), "a refused snapshot says why");
    return 0;
  }
  std::vector<std::uint8_t> again;
  fuzz::Check(engine::snapshot::Encode(*values, again, error), "a decoded snapshot encodes");
  fuzz::Check(std::vector<std::uint8_t>(data, data + size) == again,
              "a decoded snapshot encodes back to the same bytes");
  return 0;
}
