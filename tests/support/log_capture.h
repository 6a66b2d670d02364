// Reads back the lines handed to the process-wide log writer while one of these lives,
// whether or not the writer runs. One at a time; any thread may log meanwhile.
#pragma once

#include <mutex>
#include <string>

namespace testsupport {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every line seen so far, each followed by "\n".
  std::string Text() const;
  // Text(), and forgets it: the next call sees only later lines.
  std::string Take();
  // The lines seen so far at this level (Base::CLogThread::Level), as Text() gives them.
  std::string TextAt(int level) const;

 private:
  mutable std::mutex m_;
  std::string text_;
  std::string byLevel_[5];
};

}  // namespace testsupport
