// A colour's channels: ColorRef (platform/geometry.h) holds red in the low byte, then green,
// then blue. Few files take a colour apart, so this stays out of geometry.h, which nearly
// every file includes.
#pragma once

#include "platform/geometry.h"

namespace platform {

constexpr int RedOf(ColorRef c) {
  return int(c & 0xFF);
}
constexpr int GreenOf(ColorRef c) {
  return int((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef c) {
  return int((c >> 16) & 0xFF);
}

}  // namespace platform
