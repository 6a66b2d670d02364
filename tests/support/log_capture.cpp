/*
 * Collects log lines through the log thread's observer, set at construction and cleared at
 * destruction. The callback and the readers share one mutex, as lines may come from other threads.
 */
#include "tests/support/log_capture.h"

#include "base/log_thread.h"

namespace testsupport {

LogCapture::LogCapture() {
  Base::CLogThread::Instance().SetObserver([this](int level, const char* text) {
    std::lock_guard<std::mutex> guard(m_);
    const std::string line = std::string(text) + "\n";
    text_ += line;
    // Any other level reaches only the full text.
    if (level >= 0 && level < 5)
      byLevel_[level] += line;
  });
}

LogCapture::~LogCapture() {
  Base::CLogThread::Instance().SetObserver(nullptr);
}

std::string LogCapture::Text() const {
  std::lock_guard<std::mutex> guard(m_);
  return text_;
}

std::string LogCapture::Take() {
  std::lock_guard<std::mutex> guard(m_);
  std::string text;
  // Text and levels are emptied under one lock, so no line slips between them.
  text.swap(text_);
  for (auto& lines : byLevel_)
    lines.clear();
  return text;
}

std::string LogCapture::TextAt(int level) const {
  std::lock_guard<std::mutex> guard(m_);
  return level >= 0 && level < 5 ? byLevel_[level] : std::string();
}

}  // namespace testsupport
