/*
 * Connects once and turns the reach reported back into go or stop: kUnset and kConnected let the
 * program run on, while other values print one line to standard error and return false.
 */
#include "programs/display_at_start.h"

#include <cstdio>
#include <cstdlib>

namespace programs {

bool OpenStartDisplay(std::unique_ptr<platform::x11::Display>* display) {
  using Reach = platform::x11::Display::Reach;
  Reach reach = Reach::kUnset;
  *display = platform::x11::Display::ConnectIfPresent(&reach);
  // kUnset is the value stored before the call, so it also passes when ConnectIfPresent leaves
  // `reach` alone.
  if (reach == Reach::kUnset || reach == Reach::kConnected)
    return true;
  const char* name = std::getenv("DISPLAY");
  if (reach == Reach::kSilent)
    std::fprintf(stderr, "cannot open the display %s: it does not answer\n", name);
  else
    std::fprintf(stderr, "cannot open the display %s\n", name);
  return false;
}

}  // namespace programs
