// The modal run of a window: the queue's loop, served until the window's run ends, with the
// window's owner disabled meanwhile. Beside the queue, since it works the window itself.
#include <cassert>
#include <thread>

#include "platform/ui/message_queue.h"
#include "platform/ui/queue_state.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace platform {

int MessageQueue::RunModal(Window& window) {
  assert(state_->thread == std::this_thread::get_id());
  WindowHandle handle = window.Handle();
  if (!IsWindow(handle))
    return -1;
  Window* owner = window.Owner();
  WindowHandle ownerHandle = owner ? owner->Handle() : kNoWindow;
  bool disabledOwner = false;
  if (owner && owner->IsEnabled()) {
    owner->Enable(false);
    disabledOwner = true;
  }
  ++state_->modalDepth;
  int code = -1;
  int ended = 0;
  detail::BeginModal(window);
  if (!detail::ModalEnded(window, &ended))
    window.Show(ShowMode::kShow);
  for (;;) {
    if (!IsWindow(handle)) {
      code = -1;
      break;
    }
    if (detail::ModalEnded(window, &ended)) {
      code = ended;
      break;
    }
    if (QuitPosted()) {
      code = QuitCode();
      break;
    }
    if (!HandleOne())
      Wait();
  }
  --state_->modalDepth;
  // The owner comes back before the dialog goes away, so that the activation can return to
  // the window the player used before the dialog (the owner, or a window over it such as the
  // bag over the game); the owner takes it when no window did.
  if (disabledOwner && IsWindow(ownerHandle))
    owner->Enable(true);
  if (IsWindow(handle)) {
    detail::ResetModal(window);
    window.Show(ShowMode::kHide);
  }
  if (disabledOwner && IsWindow(ownerHandle) && GetActiveWindow() == kNoWindow)
    owner->Activate();
  return code;
}

}  // namespace platform
