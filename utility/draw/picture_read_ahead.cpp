#include "utility/draw/picture_read_ahead.h"

#include <system_error>
#include <utility>

namespace Utility {

PictureReadAhead::PictureReadAhead(std::vector<std::string> gbkPaths) {
  // Reading ahead only saves time: a thread that cannot start leaves every picture to the
  // window, and a picture that fails here (out of memory, say) is left to it too; the window
  // meets the failure itself when it asks.
  try {
    thread_ = std::thread([this, paths = std::move(gbkPaths)] {
      for (const std::string& path : paths) {
        try {
          if (SharedPicture picture = LoadSharedPicture(path))
            held_.push_back(std::move(picture));
        } catch (...) {
        }
      }
    });
  } catch (const std::system_error&) {
  }
}

PictureReadAhead::~PictureReadAhead() {
  if (thread_.joinable())
    thread_.join();
}

}  // namespace Utility
