/*
 * Opens a window that passes each message it receives to the handler given at construction and
 * answers every one of them with 0.
 */
#include "platform/ui/message_window.h"

namespace platform {

bool MessageWindow::Open(const std::string& className, const std::string& title) {
  if (IsCreated())
    return true;
  CreateParams params;
  params.className = className;
  params.title = title;
  params.noActivate = true;
  params.toolWindow = true;
  return Create(params);
}

LResult MessageWindow::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  if (handler_)
    handler_(id, wparam, lparam);
  return 0;
}

}  // namespace platform
