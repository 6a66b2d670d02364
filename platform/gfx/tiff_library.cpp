#include "platform/gfx/tiff_library.h"

#include "platform/module.h"

namespace platform::decoders {
namespace {

// The shared object of libtiff's current interface.
constexpr char kTiff[] = "libtiff.so.6";

template <class F>
bool Find(const Module& module, const char* name, F& function) {
  function = reinterpret_cast<F>(module.Symbol(name));
  return function != nullptr;
}

bool FindAll(const Module& tiff, TiffLibrary& t) {
  return Find(tiff, "TIFFOpenOptionsAlloc", t.openOptionsAlloc) &&
         Find(tiff, "TIFFOpenOptionsFree", t.openOptionsFree) &&
         Find(tiff, "TIFFOpenOptionsSetErrorHandlerExtR", t.setErrorHandler) &&
         Find(tiff, "TIFFOpenOptionsSetWarningHandlerExtR", t.setWarningHandler) &&
         Find(tiff, "TIFFOpenOptionsSetMaxSingleMemAlloc", t.setMaxSingleMemAlloc) &&
         Find(tiff, "TIFFClientOpenExt", t.clientOpen) && Find(tiff, "TIFFClose", t.close) &&
         Find(tiff, "TIFFGetField", t.getField) && Find(tiff, "TIFFSetField", t.setField) &&
         Find(tiff, "TIFFRGBAImageOK", t.rgbaImageOk) &&
         Find(tiff, "TIFFRGBAImageBegin", t.rgbaImageBegin) &&
         Find(tiff, "TIFFRGBAImageGet", t.rgbaImageGet) &&
         Find(tiff, "TIFFRGBAImageEnd", t.rgbaImageEnd);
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
