// The skinned look of a window's own scroll bars (platform/ui/scroll_bars.h): both bars drawn
// from one picture of 14 x 14 cells, 210 x 42 pixels. Row 0 holds the vertical bar's cells,
// row 1 the horizontal bar's: first arrow (normal, hot, pressed, disabled) at x 0-42, second
// arrow at x 56-98, thumb (normal, hot, pressed) at x 112-140, gripper at x 154-182, track
// at x 196. Row 2 holds the size box at x 0 and, for a bar on the left, at x 14.
//
// The window's thread only.
#pragma once

#include "platform/ui/window.h"
#include "utility/draw/picture.h"

namespace controls {

// Gives the window skinned scroll bars drawn from `bitmap`, which stays the caller's and must
// outlive the skinning. 1 on success; 0 for a window that is not created, already skinned,
// or a missing bitmap.
int SkinSB_Init(platform::Window* window, const Utility::Picture* bitmap);
// Takes the skinned bars away again: 1 when the window had them, else 0. The window's
// destruction does the same by itself.
int SkinSB_Uninit(platform::Window* window);
bool SkinSB_IsSkinned(const platform::Window* window);

}  // namespace controls
