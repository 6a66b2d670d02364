// The X11 display backend: top-level windows of the layer appear as X windows, their
// surfaces are presented, and the X server's mouse, wheel and keyboard events reach the
// windows through platform::Input. Without a display the programs run headless and nothing
// here is used.
//
// What it honours, as far as the server allows:
//   - position, size, visibility and z-order (top-most windows above the rest);
//   - the window region (SHAPE extension, loaded at run time when present); a per-pixel-
//     alpha window without a region gets the shape of its opaque pixels, and its pixels are
//     composed on black (no compositing manager is assumed); a constant alpha is handed to a
//     compositing manager through _NET_WM_WINDOW_OPACITY;
//   - borderless windows, tool windows without a task-bar entry, windows that do not take
//     the focus when shown (show-without-activation and no-activate windows);
//   - the standard cursor shapes (cursor files show the arrow);
//   - keyboard input as keys, and typed text through the X input method (fcitx or ibus
//     when one runs, Xlib's own otherwise) handed on as GBK;
//   - the clipboard both ways (the CLIPBOARD selection): the process's copy offered to
//     other programs, and their copy read for a paste with a bounded wait.
//
// All of it runs on the user-interface thread that connects; a helper thread only watches
// the connection and wakes that thread, once for each burst of bytes from the server that
// the user-interface thread did not read itself. Presenting asks for no event back, so a
// window updated by a timer costs no wake-up beyond the timer's.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::x11 {

class Display {
 public:
  // What became of the connection to $DISPLAY.
  enum class Reach {
    kUnset,      // $DISPLAY is not set: the program runs headless
    kConnected,  // the display answered
    kRefused,    // no server there, or it refused the connection
    kSilent,     // the connection was taken but its setup not answered within the bound
  };
  // How long a connection's setup may take before the display counts as not answering.
  static constexpr std::chrono::milliseconds kSetupBound{10000};

  // Connects to $DISPLAY when it is set and answers within `bound`; null otherwise
  // (headless). `reach` (when given) tells which. User-interface thread.
  static std::unique_ptr<Display> ConnectIfPresent(Reach* reach = nullptr,
                                                   std::chrono::milliseconds bound = kSetupBound);
  // Connects to the named display (":99"); null when it cannot or its setup is not answered
  // within `bound`. Pixels go through shared memory (MIT-SHM) when the server offers it and
  // can attach our memory, else through the connection (XPutImage); `sharedMemory` false
  // always takes the connection.
  static std::unique_ptr<Display> Connect(const std::string& name, bool sharedMemory = true,
                                          std::chrono::milliseconds bound = kSetupBound,
                                          Reach* reach = nullptr);

  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Handles the X events waiting and presents every change of the windows now (the
  // backend also does this by itself whenever X events arrive and whenever the
  // user-interface thread's queue runs out of work).
  void SyncNow();

  // How long a paste waits for the program that holds the clipboard: `answer` for each of
  // its answers (the first and every part of a large text), `whole` for the whole text
  // (2 and 5 seconds unless set); then nothing is pasted.
  void SetPasteWait(std::chrono::milliseconds answer, std::chrono::milliseconds whole);

  // Has the server send each auto-repeat of a held key as a release and a press, as a server
  // without detectable auto-repeat does, for the tests of that case. Before any key is held.
  void TakeRepeatsAsPairs();

  // True while pixels go to the server through shared memory.
  bool PresentsThroughSharedMemory() const;
  // Whether the input method has been opened: at the first keyboard focus or key of one of
  // the windows, not with the connection.
  bool InputMethodOpened() const;
  // How many times the watcher has woken the user-interface thread so far (any thread).
  uint64_t WakeCount() const;

 private:
  struct Impl;
  explicit Display(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::x11
