/*
 * Passes the request for an early font start to the text engine.
 */
#include "platform/gfx/font_setup.h"

#include "platform/gfx/text_engine.h"

namespace platform {

void PrepareFonts() {
  text_engine::StartEarly();
}

}  // namespace platform
