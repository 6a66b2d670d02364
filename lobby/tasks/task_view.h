// The player's tasks as the lobby's handlers see them. The task book sets this port in
// LobbyViews once it has its catalogue.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lobby {

class ITaskView {
 public:
  virtual ~ITaskView() = default;
  // The task's name, none when the task is unknown.
  virtual std::optional<std::string> TaskName(int32_t taskId) = 0;
  virtual void Update(int32_t taskId, int32_t type, int32_t progress, int32_t minutesLeft) = 0;
  virtual void Relayout() = 0;
};

}  // namespace lobby
