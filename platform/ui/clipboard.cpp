/*
 * Keeps one process-wide record that holds a text or a picture, guarded by one mutex. A set or
 * clear replaces both kinds and raises the serial in the same locked step, then tells the observer
 * once the lock is released. A paste first asks the installed reader for another program's text
 * and falls back to the record's own. Observer and reader are copied out under the lock and run
 * outside it, so they may call back into these functions.
 */
#include "platform/ui/clipboard.h"

#include <mutex>

namespace platform {
namespace {

struct Clipboard {
  std::mutex mutex;
  std::string text;
  // Kept apart from `text`, so that an empty text that was set still counts as held.
  bool hasText = false;
  Surface picture;
  bool hasPicture = false;
  uint64_t serial = 0;
  std::function<void()> observer;
  ClipboardReader reader;
};

Clipboard& TheClipboard() {
  static Clipboard c;
  return c;
}

// Tells the observer of a change made under the lock just released.
void Changed(Clipboard& c) {
  // A copy, so that replacing the observer on another thread cannot destroy the function while it
  // runs.
  std::function<void()> observer;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    observer = c.observer;
  }
  if (observer)
    observer();
}

}  // namespace

void SetClipboardText(std::string_view gbkText) {
  Clipboard& c = TheClipboard();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    c.text.assign(gbkText);
    c.hasText = true;
    c.picture = Surface();
    c.hasPicture = false;
    ++c.serial;
  }
  Changed(c);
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
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    c.text.clear();
    c.hasText = false;
    c.picture = Surface();
    c.hasPicture = false;
    ++c.serial;
  }
  Changed(c);
}

void SetClipboardPicture(const Surface& picture) {
  // Copied before the lock is taken, so that the locked part only moves it.
  Surface copy(picture);
  Clipboard& c = TheClipboard();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    c.text.clear();
    c.hasText = false;
    c.picture = std::move(copy);
    c.hasPicture = true;
    ++c.serial;
  }
  Changed(c);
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

bool ReadClipboardText(std::string* gbk) {
  gbk->clear();
  Clipboard& c = TheClipboard();
  // A reader that returns true settles the paste even with an empty text: the process's own text
  // must not stand in for another program's.
  ClipboardReader reader;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    reader = c.reader;
  }
  // The display's answer may take a while: not under the lock, which copies on other threads
  // take.
  if (reader && reader(gbk))
    return !gbk->empty();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.hasText)
    *gbk = c.text;
  return !gbk->empty();
}

void SetClipboardReader(ClipboardReader reader) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.reader = std::move(reader);
}

uint64_t ClipboardSerial() {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.serial;
}

void SetClipboardObserver(std::function<void()> observer) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.observer = std::move(observer);
}

}  // namespace platform
