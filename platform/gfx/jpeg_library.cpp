/*
 * Resolves the sixteen libjpeg functions that JPEG reading and writing need into one table of
 * pointers. LoadJpegLibrary hands FindJpeg to LoadLibraryOnce, and FindJpeg opens the library
 * under the name held in g_jpegName. A test that wants another name has to set it before the first
 * load.
 */
#include "platform/gfx/jpeg_library.h"

#include <atomic>

#include "platform/lazy_library.h"

namespace platform::decoders {
namespace {

// The shared object of the libjpeg interface the headers describe (6.2, as libjpeg-turbo
// builds it by default).
constexpr char kJpeg[] = "libjpeg.so.62";
constexpr char kJpegPackage[] = "libjpeg62-turbo";
std::atomic<const char*> g_jpegName{kJpeg};

// The && chain stops at the first symbol that is missing, so on failure `j` may be partly filled
// and only a true result makes the table usable.
bool FindJpeg(JpegLibrary& j) {
  const char* const name = g_jpegName.load();
  const SharedLibrary jpeg(name);
  const bool found =
      jpeg.Find("jpeg_std_error", j.stdError) &&
      jpeg.Find("jpeg_CreateDecompress", j.createDecompress) &&
      jpeg.Find("jpeg_destroy_decompress", j.destroyDecompress) &&
      jpeg.Find("jpeg_mem_src", j.memSrc) && jpeg.Find("jpeg_read_header", j.readHeader) &&
      jpeg.Find("jpeg_start_decompress", j.startDecompress) &&
      jpeg.Find("jpeg_read_scanlines", j.readScanlines) &&
      jpeg.Find("jpeg_finish_decompress", j.finishDecompress) &&
      jpeg.Find("jpeg_CreateCompress", j.createCompress) &&
      jpeg.Find("jpeg_destroy_compress", j.destroyCompress) &&
      jpeg.Find("jpeg_stdio_dest", j.stdioDest) && jpeg.Find("jpeg_set_defaults", j.setDefaults) &&
      jpeg.Find("jpeg_set_quality", j.setQuality) &&
      jpeg.Find("jpeg_start_compress", j.startCompress) &&
      jpeg.Find("jpeg_write_scanlines", j.writeScanlines) &&
      jpeg.Find("jpeg_finish_compress", j.finishCompress);
  if (!found)
    TellMissingLibrary(jpeg, kJpegPackage, "JPEG pictures are neither read nor written");
  return found;
}

}  // namespace

const JpegLibrary* LoadJpegLibrary() {
  return LoadLibraryOnce<JpegLibrary, FindJpeg>();
}

// Stores the pointer, not a copy of the text: the string must stay alive until FindJpeg has used
// it.
void SetJpegLibraryNameForTesting(const char* soname) {
  g_jpegName = soname;
}

}  // namespace platform::decoders
