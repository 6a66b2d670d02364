#include "utility/draw/picture_read_ahead.h"

#include <utility>

namespace Utility {

PictureReadAhead::PictureReadAhead(std::vector<std::string> gbkPaths)
    : thread_([this, paths = std::move(gbkPaths)] {
        for (const std::string& path : paths)
          if (SharedPicture picture = LoadSharedPicture(path))
            held_.push_back(std::move(picture));
      }) {}

PictureReadAhead::~PictureReadAhead() {
  thread_.join();
}

}  // namespace Utility
