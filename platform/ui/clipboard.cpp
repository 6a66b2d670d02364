#include "platform/ui/clipboard.h"

#include <mutex>

namespace platform {
namespace {

struct Clipboard {
  std::mutex mutex;
  std::string text;
  bool hasText = false;
};

Clipboard& TheClipboard() {
  static Clipboard c;
  return c;
}

}  // namespace

void SetClipboardText(std::string_view gbkText) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.text.assign(gbkText);
  c.hasText = true;
}

std::string GetClipboardText() {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.text;
}

bool ClipboardHasText() {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.hasText;
}

void ClearClipboard() {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.text.clear();
  c.hasText = false;
}

}  // namespace platform
