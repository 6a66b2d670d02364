// The face list of a face folder: its "config.ini" names, per section, "num" entries
// "key0" ... each "code,file" with the picture's file name inside the folder; and the face
// pictures themselves. Shared by the chat text (codes to pictures) and the emoticon picker
// (cells to pictures). Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/gfx/gif_animation.h"

namespace controls {

struct FaceLine {
  int index = 0;     // i of "key%d"
  std::string code;  // the first field, such as "[:3]"
  std::string file;  // the second field, a plain file name inside the folder
};

// The most a face list may hold. A real one has a few hundred lines of some twenty bytes,
// and all the lines read below (two sections of a thousand) fit in a tenth of this: a list
// past it comes from no skin of ours, and indexing one of many megabytes held the window for
// seconds and took a hundred megabytes.
inline constexpr uint64_t kMaxFaceListBytes = uint64_t(1) << 20;

// The lines of `section` that split at commas into exactly two fields and whose file is
// one plain path component (a name from the file never leaves the folder), in key order.
// None, and a line in the log, for a list larger than kMaxFaceListBytes (left unread).
std::vector<FaceLine> ReadFaceLines(const std::string& iniPath, std::string_view section);

// What the face pictures in memory may hold together. Any chat line may name faces, and
// each file's own bound does not bound their sum.
inline constexpr uint64_t kMaxFaceBytes = uint64_t(64) << 20;

// The GIF face of `path`, decoded once and shared while anyone holds it: scaled down to
// fit within `box` (its cell in the view showing it), with at most `maxFrames` frames (0
// for all). Null when the file is not a GIF, or when the faces in memory already hold
// kMaxFaceBytes (the face is then left out, as one that does not load).
std::shared_ptr<const platform::GifAnimation> LoadSharedFace(const std::string& path,
                                                             platform::Size box, int maxFrames = 0);
// What the faces in memory hold now, in bytes.
uint64_t SharedFaceBytes();

// The face number a picture file name starts with ("3.gif" gives 3); -1 when it does not
// start with a digit.
int FaceNumberOf(std::string_view file);

}  // namespace controls
