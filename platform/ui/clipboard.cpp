#include "platform/ui/clipboard.h"

#include <mutex>

namespace platform {
namespace {

struct Clipboard {
  std::mutex mutex;
  std::string text;
  bool hasText = false;
  Surface picture;
  bool hasPicture = false;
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
  c.picture = Surface();
  c.hasPicture = false;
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
  c.picture = Surface();
  c.hasPicture = false;
}

void SetClipboardPicture(const Surface& picture) {
  Surface copy(picture);
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.text.clear();
  c.hasText = false;
  c.picture = std::move(copy);
  c.hasPicture = true;
}

bool GetClipboardPicture(Surface* picture) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!c.hasPicture)
    return false;
  *picture = c.picture;
  return true;
}

bool ClipboardHasPicture() {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.hasPicture;
}

}  // namespace platform
