// Base::CByteQueue: bytes waiting to be written to a socket, in order, in one contiguous
// block that grows as needed and keeps its capacity for the next burst. Not synchronised:
// its owner guards it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Base {

class CByteQueue {
 public:
  bool Empty() const { return head_ == tail_; }
  size_t Size() const { return tail_ - head_; }
  const char* Data() const { return bytes_.data() + head_; }

  void Append(const char* data, size_t len) { memcpy(Extend(len), data, len); }

  // Adds `len` bytes at the back and returns where they are, for the caller to fill.
  char* Extend(size_t len) {
    if (bytes_.size() - tail_ < len) {
      // Move what is left to the front before growing: most bursts fit after that.
      if (head_ > 0) {
        memmove(bytes_.data(), bytes_.data() + head_, tail_ - head_);
        tail_ -= head_;
        head_ = 0;
      }
      if (bytes_.size() - tail_ < len)
        bytes_.resize(std::max(bytes_.size() * 2, tail_ + len));
    }
    char* at = bytes_.data() + tail_;
    tail_ += len;
    return at;
  }

  // Puts `len` bytes (from elsewhere) in front of what waits.
  void Prepend(const char* data, size_t len) {
    if (len == 0)
      return;
    if (head_ >= len) {
      head_ -= len;
      memcpy(bytes_.data() + head_, data, len);
      return;
    }
    std::vector<char> joined(std::max(bytes_.size(), len + Size()));
    memcpy(joined.data(), data, len);
    if (!Empty())
      memcpy(joined.data() + len, Data(), Size());
    tail_ = len + Size();
    head_ = 0;
    bytes_.swap(joined);
  }

  // Drops `n` bytes (at most Size()) from the front.
  void Consume(size_t n) {
    head_ += n;
    if (head_ >= tail_)
      head_ = tail_ = 0;
  }

  // Empties the queue; a block grown far beyond the usual burst is given back.
  void Clear() {
    head_ = tail_ = 0;
    if (bytes_.size() > kKeptCapacity)
      std::vector<char>().swap(bytes_);
  }

 private:
  static constexpr size_t kKeptCapacity = 1 << 20;

  std::vector<char> bytes_;
  size_t head_ = 0;
  size_t tail_ = 0;
};

}  // namespace Base
