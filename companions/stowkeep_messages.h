// The numbered messages between the save manager's main window and its children. The
// lobby's windows give 11029 and 11032 (controls::WM_EDIT_DONE here) other meanings; the
// programs never exchange these.
#pragma once

#include <cstdint>

namespace companions {

// Folder tree -> main window (sent): wparam 1, lparam the address of a copy of the clicked
// PathItem, valid during the call.
inline constexpr uint32_t WM_SAVEPATH_CLICK = 11025;
// File grid -> main window (sent): wparam FolderItemEvent, lparam the address of a copy of
// the FileItem, valid during the call.
inline constexpr uint32_t WM_FOLDER_ITEM = 11029;
enum FolderItemEvent { kItemClick = 1, kItemRightClick = 2, kItemOpen = 3 };
// Close button -> main window (posted), no parameters.
inline constexpr uint32_t WM_STOWKEEP_QUIT = 1025;
// Replay host -> main window (posted), no parameters: the replay ends.
inline constexpr uint32_t WM_REPLAY_END = 1026;
// Rename and description box -> file grid (sent): wparam the box's mode, lparam the
// address of the text (GBK), valid during the call.
inline constexpr uint32_t WM_MODIFY_DONE = 16024;

}  // namespace companions
