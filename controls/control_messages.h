// The numbered messages the controls exchange with their owners.
#pragma once

#include <cstdint>

namespace controls {

// Scroll bar -> owner (sent): wparam the orientation (0 horizontal, 1 vertical), lparam the
// new content position.
inline constexpr uint32_t WM_SCROLLWND_POS = 11024;
// Edit frame -> owner (sent): wparam the CMyEdit, lparam 0.
inline constexpr uint32_t WM_EDIT_SETFOCUS = 11040;
inline constexpr uint32_t WM_EDIT_KILLFOCUS = 11041;
inline constexpr uint32_t WM_EDIT_CHANGE = 12039;
// The save manager's plain edit -> its owner (sent) after it lost the focus; wparam and
// lparam 0. The lobby's own windows give 11032 another meaning (a game click).
inline constexpr uint32_t WM_EDIT_DONE = 11032;
// Inner edit -> edit frame (posted), wparam and lparam 0: the pointer moved over the inner
// edit, and left it.
inline constexpr uint32_t WM_EDIT_MOUSEMOVE = 12027;
inline constexpr uint32_t WM_EDIT_MOUSELEAVE = 12028;
// Slider -> owner (sent): wparam the new position, lparam the slider's handle.
inline constexpr uint32_t WM_HSCROLL = 0x0114;
// Combo box -> owner (sent): wparam the combo box's id, lparam the new selection.
inline constexpr uint32_t WM_COMBO_SELCHANGE = 12040;

// Avatar grid -> owner (sent): wparam the address of a copy of the clicked HeadItem, valid
// during the call; lparam 0.
inline constexpr uint32_t WM_HEADWND_CLICK = 11027;
// Player list -> owner (sent): wparam the address of the player key as two int32, low half
// first, valid during the call; lparam the event (PlayerListEvent).
inline constexpr uint32_t WM_PLAYERLIST_NOTIFY = 11034;
// Task list -> owner (posted): wparam the task id, lparam the action (TaskListAction).
inline constexpr uint32_t WM_TASKLIST_NOTIFY = 11038;
// Game list and match list -> owner (sent): wparam 1 (the row) or 2 (its button, or a
// double click); lparam the address of a copy of the row, valid during the call.
inline constexpr uint32_t WM_LIST_ITEMCLICK = 11042;

}  // namespace controls
