// Child windows whose pixels another program draws (a web view's browser): the display
// backend gives each registered window a native window of its own inside its top-level
// window when the child first shows, keeps it over the child's rectangle, unmapped while the
// child is hidden (itself or an ancestor) and mapped again when it shows, so that what the
// other program embeds there lives on unseen; it maps and sizes whatever is embedded.
// Without a display backend nothing is given and the windows stay empty.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace platform {

class NativeChild {
 public:
  virtual ~NativeChild() = default;
  // The layer's window that the native window covers.
  virtual WindowHandle NativeChildHost() const = 0;
  // The backend made the native window (`id`, an X window id, when the child first shows),
  // or took it away (0: its top-level window went away). Hiding the child takes nothing
  // away.
  virtual void OnNativeWindow(uint64_t id) = 0;
  // False while the child wants no native window (its own pixels show: a page that cannot
  // be shown); the backend then takes away the one it has but goes on watching the child.
  virtual bool WantsNativeWindow() const { return true; }
  // A child that wants no native window became visible (itself or an ancestor shown).
  virtual void OnNativeChildShown() {}
};

void RegisterNativeChild(NativeChild* child);
void UnregisterNativeChild(NativeChild* child);
const std::vector<NativeChild*>& NativeChildren();
// A number that changes each time `child` is registered (0 when it is not): the backend
// gives a child registered again a new native window, even within one turn.
uint64_t NativeChildRegistration(const NativeChild* child);

// Set by the display backend while it runs: the name of its display (":0"), empty when
// there is none and no native children are given.
void SetNativeDisplay(const std::string& name);
const std::string& NativeDisplay();

}  // namespace platform
