// The display each of the programs takes first, before its run lock: a display that is named
// but cannot be had ends the program at once, instead of leaving it running unseen with the
// session's run lock until someone kills it.
#pragma once

#include <memory>

#include "platform/x11/display.h"

namespace programs {

// Connects to $DISPLAY. True with `*display` set, or null when no display is named (the
// program runs headless). False when $DISPLAY names a display that refuses the connection
// or takes it without answering within the bound: standard error has said which, and the
// program ends with 1.
bool OpenStartDisplay(std::unique_ptr<platform::x11::Display>* display);

}  // namespace programs
