// The updater's program icon (the tray icon and the about box): a blue rounded square with a
// white downward arrow, drawn here since the program carries no icon resource.
#pragma once

#include "platform/gfx/surface.h"

platform::Surface NovateIcon();
