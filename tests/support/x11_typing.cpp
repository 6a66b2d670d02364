/*
 * Types a text by lending its characters to unbound keys of an X server. TypeOnSpareKeys collects
 * the free keycodes, splits the text into code points, binds one key to each distinct character
 * and then sends the presses and releases. Once the display is open, the bindings are undone on
 * failure too.
 */
#include "tests/support/x11_typing.h"

#include <map>
#include <vector>

#include "platform/encoding.h"

// Xlib last (its macros).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {
namespace {

std::vector<char32_t> CodePoints(const std::string& utf8) {
  const std::u16string units = platform::Utf8ToUtf16(utf8);
  std::vector<char32_t> out;
  for (size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size()) {
      // U+1F600 arrives as D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      out.push_back(0x10000 + ((unit - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00));
    } else {
      out.push_back(unit);
    }
  }
  return out;
}

// The key symbol that stands for a character: Latin-1 ones are their own, the rest are
// Unicode symbols.
KeySym KeySymOf(char32_t c) {
  // U+00E9 stays 0xE9, while the euro sign, U+20AC, becomes 0x010020AC.
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) ? KeySym(c) : KeySym(0x01000000 | c);
}

// The keys that no symbol is bound to.
std::vector<KeyCode> SpareKeys(::Display* dpy, int* perKey) {
  int first = 0, last = 0;
  XDisplayKeycodes(dpy, &first, &last);
  KeySym* map = XGetKeyboardMapping(dpy, KeyCode(first), last - first + 1, perKey);
  std::vector<KeyCode> spare;
  if (!map)
    return spare;
  for (int code = first; code <= last; ++code) {
    bool empty = true;
    // The map is one flat array with perKey symbols for each key, so a key is spare only if its
    // whole row is NoSymbol.
    for (int i = 0; i < *perKey; ++i)
      empty = empty && map[(code - first) * *perKey + i] == NoSymbol;
    if (empty)
      spare.push_back(KeyCode(code));
  }
  XFree(map);
  return spare;
}

void Bind(::Display* dpy, KeyCode code, int perKey, KeySym sym) {
  std::vector<KeySym> syms(size_t(perKey), NoSymbol);
  syms[0] = sym;
  if (perKey > 1)
    syms[1] = sym;  // the same with Shift
  XChangeKeyboardMapping(dpy, code, perKey, syms.data(), 1);
}

}  // namespace

bool TypeOnSpareKeys(const std::string& display, const std::string& utf8,
                     const std::function<bool()>& served) {
  ::Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy)
    return false;
  int perKey = 0;
  const std::vector<KeyCode> spare = SpareKeys(dpy, &perKey);
  const std::vector<char32_t> text = CodePoints(utf8);
  std::map<char32_t, KeyCode> keys;
  bool ok = perKey > 0;
  for (char32_t c : text) {
    if (!ok || keys.count(c))
      continue;
    if (keys.size() == spare.size()) {
      ok = false;
      break;
    }
    // The number of keys given out is also the index of the next spare one: "hello" takes four,
    // both l's sharing a key.
    const KeyCode code = spare[keys.size()];
    Bind(dpy, code, perKey, KeySymOf(c));
    keys[c] = code;
  }
  if (ok) {
    for (char32_t c : text) {
      XTestFakeKeyEvent(dpy, keys[c], True, CurrentTime);
      XTestFakeKeyEvent(dpy, keys[c], False, CurrentTime);
    }
    // Waits until the server has processed the key events, which could otherwise still sit in
    // Xlib's output buffer while served runs.
    XSync(dpy, False);
    ok = served();
  }
  for (const auto& [c, code] : keys)
    Bind(dpy, code, perKey, NoSymbol);
  XCloseDisplay(dpy);
  return ok;
}

}  // namespace testsupport
