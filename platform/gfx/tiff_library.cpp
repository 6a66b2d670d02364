#include "platform/gfx/tiff_library.h"

#include "platform/lazy_library.h"

namespace platform::decoders {
namespace {

// The shared object of libtiff's current interface.
constexpr char kTiff[] = "libtiff.so.6";

bool FindTiff(TiffLibrary& t) {
  const SharedLibrary tiff(kTiff);
  return tiff.Find("TIFFOpenOptionsAlloc", t.openOptionsAlloc) &&
         tiff.Find("TIFFOpenOptionsFree", t.openOptionsFree) &&
         tiff.Find("TIFFOpenOptionsSetErrorHandlerExtR", t.setErrorHandler) &&
         tiff.Find("TIFFOpenOptionsSetWarningHandlerExtR", t.setWarningHandler) &&
         tiff.Find("TIFFOpenOptionsSetMaxSingleMemAlloc", t.setMaxSingleMemAlloc) &&
         tiff.Find("TIFFClientOpenExt", t.clientOpen) && tiff.Find("TIFFClose", t.close) &&
         tiff.Find("TIFFGetField", t.getField) && tiff.Find("TIFFSetField", t.setField) &&
         tiff.Find("TIFFRGBAImageOK", t.rgbaImageOk) &&
         tiff.Find("TIFFRGBAImageBegin", t.rgbaImageBegin) &&
         tiff.Find("TIFFRGBAImageGet", t.rgbaImageGet) &&
         tiff.Find("TIFFRGBAImageEnd", t.rgbaImageEnd);
}

}  // namespace

const TiffLibrary* LoadTiffLibrary() {
  return LoadLibraryOnce<TiffLibrary, FindTiff>();
}

}  // namespace platform::decoders
