// Picture files: every kind the picture loader knows (its first frame of a GIF), with and
// without a caller's bound on pixels, and the animated GIF decoder with all its frames.
#include "platform/gfx/gif_animation.h"
#include "platform/gfx/picture_file.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DecodedPicture picture;
  platform::DecodePicture(data, size, &picture);
  // Under a caller's lower bound too (the skins' picture cache has one).
  platform::DecodePicture(data, size, 64 * 64, &picture);
  platform::GifAnimation animation;
  platform::DecodeGif(data, size, &animation);
  return 0;
}
