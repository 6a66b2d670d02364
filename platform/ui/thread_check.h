// Thread affinity made checkable: an object that belongs to the user-interface thread that
// made it keeps a UiThreadAffinity and calls Assert() at the top of its public methods.
// Debug builds stop at a call from any other thread; release builds check nothing.
#pragma once

#include <cassert>
#include <thread>

namespace platform {

class UiThreadAffinity {
 public:
  UiThreadAffinity() : owner_(std::this_thread::get_id()) {}
  bool IsCurrent() const { return owner_ == std::this_thread::get_id(); }
  void Assert() const { assert(IsCurrent() && "called off the object's user-interface thread"); }

 private:
  std::thread::id owner_;
};

}  // namespace platform
