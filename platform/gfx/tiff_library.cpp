/*
 * Looks up libtiff's functions by name at run time instead of linking to them. LoadTiffLibrary
 * hands FindTiff to the shared loader, and FindTiff fills the table of pointers that DecodeTiff
 * calls through; DecodeTiff gives up on a null table.
 */
#include "platform/gfx/tiff_library.h"

#include <atomic>

#include "platform/lazy_library.h"

namespace platform::decoders {
namespace {

// The shared object of libtiff's current interface.
constexpr char kTiff[] = "libtiff.so.6";
constexpr char kTiffPackage[] = "libtiff6";
// Holds only the pointer, so a name put here must outlive every later load.
std::atomic<const char*> g_tiffName{kTiff};

bool FindTiff(TiffLibrary& t) {
  const SharedLibrary tiff(g_tiffName.load());
  // The chain stops at the first name not found and leaves the later pointers unset, so a table is
  // usable only when all were found: a library lacking one function counts as missing.
  const bool found = tiff.Find("TIFFOpenOptionsAlloc", t.openOptionsAlloc) &&
                     tiff.Find("TIFFOpenOptionsFree", t.openOptionsFree) &&
                     tiff.Find("TIFFOpenOptionsSetErrorHandlerExtR", t.setErrorHandler) &&
                     tiff.Find("TIFFOpenOptionsSetWarningHandlerExtR", t.setWarningHandler) &&
                     tiff.Find("TIFFOpenOptionsSetMaxSingleMemAlloc", t.setMaxSingleMemAlloc) &&
                     tiff.Find("TIFFClientOpenExt", t.clientOpen) &&
                     tiff.Find("TIFFClose", t.close) && tiff.Find("TIFFGetField", t.getField) &&
                     tiff.Find("TIFFSetField", t.setField) &&
                     tiff.Find("TIFFRGBAImageOK", t.rgbaImageOk) &&
                     tiff.Find("TIFFRGBAImageBegin", t.rgbaImageBegin) &&
                     tiff.Find("TIFFRGBAImageGet", t.rgbaImageGet) &&
                     tiff.Find("TIFFRGBAImageEnd", t.rgbaImageEnd);
  if (!found)
    TellMissingLibrary(tiff, kTiffPackage, "TIFF pictures are not read");
  return found;
}

}  // namespace

const TiffLibrary* LoadTiffLibrary() {
  return LoadLibraryOnce<TiffLibrary, FindTiff>();
}

// Affects only runs of FindTiff that start afterwards; pointers already looked up stay.
void SetTiffLibraryNameForTesting(const char* soname) {
  g_tiffName = soname;
}

}  // namespace platform::decoders
