#include "utility/draw/picture_read_ahead.h"

#include <utility>

namespace Utility {

PictureReadAhead::PictureReadAhead(std::vector<std::string> gbkPaths)
    : thread_([this, paths = std::move(gbkPaths)] {
        // Reading ahead only saves time: a picture that fails here (out of memory, say) is
        // left to the window, which meets the failure itself when it asks.
        for (const std::string& path : paths) {
          try {
            if (SharedPicture picture = LoadSharedPicture(path))
              held_.push_back(std::move(picture));
          } catch (...) {
          }
        }
      }) {}

PictureReadAhead::~PictureReadAhead() {
  thread_.join();
}

}  // namespace Utility
