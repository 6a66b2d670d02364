// What the task window asks of the main window: the task requests, notices, the task
// button's badge and the way back.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

class ITaskHost {
 public:
  virtual ~ITaskHost() = default;
  // MSGTASKACT: the list's action code for the task.
  virtual void RequestTaskAct(int32_t taskId, int32_t action) = 0;
  // A notice with one OK button and the face picture `face`.
  virtual void ShowTaskNotice(int32_t face, const std::string& text) = 0;
  // The number on the task button (the waiting tasks).
  virtual void SetTaskBadge(int waiting) = 0;
  // The back button: the room window takes the task window's place.
  virtual void ShowRoomPanel() = 0;
};

}  // namespace lobby
