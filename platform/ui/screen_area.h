// What the screen shows over a top-level window, as far as this process draws it: the
// window's own picture with the visible top-level windows that lie above it (its pop-ups,
// boxes over it) laid on top in their stacking order. A screenshot of a window the player
// sees with its bars and panels.
//
// User-interface thread (it reads the windows' surfaces).
#pragma once

#include "platform/gfx/surface.h"
#include "platform/ui/window.h"

namespace platform {

// The picture of `window`'s rectangle (window coordinates, its own size); empty for a child
// window or one not created. What is still to be painted of the window and of the windows
// above it is painted first: a window shown in this turn holds a blank picture until then.
Surface ComposeScreenArea(Window& window);

}  // namespace platform
