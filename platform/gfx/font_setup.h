// The font setup read ahead: the system's fontconfig files and ours are read on a thread of
// their own, so that this runs beside a program's other start-up work (the display's
// connection, the skin's pictures) instead of before its first text. The first font waits
// only for what is left of it.
//
// Any thread; optional. Call at the start of main: only the first call counts.
#pragma once

namespace platform {

void PrepareFonts();

}  // namespace platform
