// Reading and writing picture files. Read: PNG (libpng), JPEG (libjpeg), BMP (24/32-bit and
// palette, uncompressed), GIF (its first frame, giflib), TIFF (its first page, libtiff), icons
// and cursors (.ico, .cur: the largest of their pictures, PNG or bitmap, the mask made
// transparent). Written: PNG and JPEG. Paths here are on-disk paths (UTF-8); callers that
// hold GBK paths resolve them first. Any thread may call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/gfx/decoded_picture.h"
#include "platform/gfx/surface.h"

namespace platform {

// False when the file cannot be read or is not a picture of a known kind; `out` is then
// left empty.
bool ReadPictureFile(const std::string& diskPath, DecodedPicture* out);

// The width and height of a PNG file as its header gives them (the signature and the first
// chunk, the header, whose check sum must hold), read without decoding the picture, for a
// window that takes its size from a picture it draws only later. False for every other kind
// of file, for a header that does not hold or names a picture larger than a file may give,
// and for a file that does not end with the end chunk (cut short, or with bytes after it):
// the caller then decodes the picture to learn its size.
bool ReadPictureSize(const std::string& diskPath, Size* out);
bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture* out);
// The same for a picture of at most `maxPixels` pixels (a caller that knows what its pictures
// may cost): a larger one is refused from its header, before anything is decoded.
bool DecodePicture(const uint8_t* data, size_t size, int64_t maxPixels, DecodedPicture* out);

// Each colour byte becomes colour * alpha / 255 (truncated); alpha stays. How straight
// pictures become the premultiplied ones that are drawn. True when every pixel was opaque
// (alpha 255): the picture hides whatever it is drawn over.
bool PremultiplyAlpha(Surface& pixels);

// Write a premultiplied surface. PNG keeps the alpha (colour divided back by alpha, rounded);
// JPEG drops it (colour as premultiplied, i.e. over black). quality is 1-100.
bool WritePngFile(const std::string& diskPath, const Surface& surface);
// The same PNG into a file the caller opened (and closes), so that the caller decides how
// it is created (say, only when no file of that name exists).
bool WritePngStream(FILE* file, const Surface& surface);
// The same PNG into memory (the clipboard's picture for other programs); false and empty
// `bytes` when it cannot be made.
bool EncodePng(const Surface& surface, std::string* bytes);
bool WriteJpegFile(const std::string& diskPath, const Surface& surface, int quality = 90);

}  // namespace platform
