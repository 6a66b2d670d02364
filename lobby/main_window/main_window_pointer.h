// Where the pointer means something on the main window's own surface: the hover areas
// (the avatar and the player's labels), which ask for a hover notice, and the wealth
// labels' tips shown when the pointer rests on one. The handlers that use them are in
// main_window_pointer.cpp.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>

#include "lobby/main_window/main_window_paint.h"
#include "platform/geometry.h"

namespace lobby {

// How long the pointer rests on a hover area before its tip shows.
inline constexpr uint32_t kWealthTipHoverMs = 200;

// The tip of the wealth label under `point` (gold bars, gold, tickets, wages, looked at in
// this order), or null. The wages label has a tip only while it is drawn (quvo).
const char* WealthTipAt(const MainWindowPaint& paint, platform::Point point);

// True over the avatar or one of the labels nickname, gold bars, gold, tickets and wages
// (wages only while it is drawn).
bool InHoverArea(const MainWindowPaint& paint, platform::Point point);

// True over the carried gold's label (the hand cursor; a press shows the get-gold panel,
// which nothing else shows: a player short of gold looks at his gold).
bool OverGoldLabel(const MainWindowPaint& paint, platform::Point point);

// True over the avatar (its frame shows, the hand cursor, a press opens the player data).
bool OverAvatar(const MainWindowPaint& paint, platform::Point point);

}  // namespace lobby
