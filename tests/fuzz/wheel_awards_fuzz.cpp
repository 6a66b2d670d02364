// The prize wheel's awards: its folder's config.lua run and its award tables read.
#include <filesystem>

#include "lobby/wheel/wheel_awards.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = std::filesystem::create_directory(fuzz::ScratchFolder() + "wheel");
  (void)made;
  fuzz::WriteScratchFile("wheel/config.lua", data, size);
  lobby::LoadWheelAwards(fuzz::ScratchFolder() + "wheel/");
  return 0;
}
