// Presses through a modal dialog of type Dlg: the first one found in its modal run is handed
// to `step` (which ends it).
//   - ModalPresser looks every few milliseconds with a timer of its own: for a dialog that
//     opens later (after a server's answer), on the real clock.
//   - PressInModal posts one look to the queue: for a dialog that the next call runs at
//     once, also under the test clock.
#pragma once

#include <functional>

#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/queue_state.h"
#include "platform/ui/window.h"

namespace lobby_test {

// The first dialog of type Dlg in its modal run; null for none.
template <typename Dlg>
Dlg* FindModal() {
  for (platform::WindowHandle top : platform::TopLevelWindows())
    if (auto* dlg = dynamic_cast<Dlg*>(platform::detail::LookupWindow(top)))
      if (dlg->IsInModalRun())
        return dlg;
  return nullptr;
}

template <typename Dlg>
class ModalPresser : public platform::Window {
 public:
  std::function<void(Dlg&)> step;
  bool seen = false;
  bool Start() {
    CreateParams p;
    p.className = "ModalPresser";
    if (!Create(p))
      return false;
    SetTimer(1, 20);
    return true;
  }
  ~ModalPresser() override { Destroy(); }

 protected:
  void OnTimer(uint32_t) override {
    if (Dlg* dlg = FindModal<Dlg>()) {
      KillTimer(1);
      seen = true;
      step(*dlg);
    }
  }
};

// `*seen` becomes true when the look found the dialog.
template <typename Dlg>
void PressInModal(std::function<void(Dlg&)> step, bool* seen) {
  platform::MessageQueue::Current().PostTask([step, seen] {
    if (Dlg* dlg = FindModal<Dlg>()) {
      *seen = true;
      step(*dlg);
    }
  });
}

}  // namespace lobby_test
