#include "platform/gfx/tiff_library.h"

#include "platform/module.h"

namespace platform::decoders {
namespace {

// The shared object of libtiff's current interface.
constexpr char kTiff[] = "libtiff.so.6";

bool FindAll(const Module& tiff, TiffLibrary& t) {
  const auto Find = [&tiff](const char* name, auto& function) {
    return FindFunction(tiff, name, function);
  };
  return Find("TIFFOpenOptionsAlloc", t.openOptionsAlloc) &&
         Find("TIFFOpenOptionsFree", t.openOptionsFree) &&
         Find("TIFFOpenOptionsSetErrorHandlerExtR", t.setErrorHandler) &&
         Find("TIFFOpenOptionsSetWarningHandlerExtR", t.setWarningHandler) &&
         Find("TIFFOpenOptionsSetMaxSingleMemAlloc", t.setMaxSingleMemAlloc) &&
         Find("TIFFClientOpenExt", t.clientOpen) && Find("TIFFClose", t.close) &&
         Find("TIFFGetField", t.getField) && Find("TIFFSetField", t.setField) &&
         Find("TIFFRGBAImageOK", t.rgbaImageOk) && Find("TIFFRGBAImageBegin", t.rgbaImageBegin) &&
         Find("TIFFRGBAImageGet", t.rgbaImageGet) && Find("TIFFRGBAImageEnd", t.rgbaImageEnd);
}

}  // namespace

const TiffLibrary* LoadTiffLibrary() {
  // Loaded once, under the static's own guard, and never unloaded: a picture may be decoded
  // on any thread until the process ends.
  static const TiffLibrary* loaded = []() -> const TiffLibrary* {
    static const Module* const tiff = new Module(Module::Load(kTiff));
    static TiffLibrary library;
    if (!FindAll(*tiff, library))
      return nullptr;
    return &library;
  }();
  return loaded;
}

}  // namespace platform::decoders
