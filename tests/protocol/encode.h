// A record's body as the programs write it, for tests that feed bodies to a reader, a
// dispatch or the test centre.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/bin_stream.h"

namespace testing_records {

// The bytes `record.Write` produces; the buffer is larger than any record's body.
template <typename R>
std::vector<uint8_t> Encode(const R& record) {
  std::vector<uint8_t> buf(20000);
  BinStream s;
  s.Attach(buf.data(), buf.size());
  record.Write(s);
  buf.resize(s.Written());
  return buf;
}

}  // namespace testing_records
