// libtiff, loaded when the first TIFF picture is decoded rather than with the program:
// libtiff and the six libraries only it brings (Lerc, deflate, JBIG, LZMA, WebP, Zstandard)
// would cost every start their loading and relocations, although TIFF pictures are rare
// and the login panel shows none.
//
// Only the TIFF decoder (tiff_file.cpp) uses it. The functions keep libtiff's own types and
// signatures; the library, once loaded, stays for the life of the process.
//
// Any thread.
#pragma once

#include <tiffio.h>

namespace platform::decoders {

struct TiffLibrary {
  decltype(&TIFFOpenOptionsAlloc) openOptionsAlloc = nullptr;
  decltype(&TIFFOpenOptionsFree) openOptionsFree = nullptr;
  decltype(&TIFFOpenOptionsSetErrorHandlerExtR) setErrorHandler = nullptr;
  decltype(&TIFFOpenOptionsSetWarningHandlerExtR) setWarningHandler = nullptr;
  decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) setMaxSingleMemAlloc = nullptr;
  decltype(&TIFFClientOpenExt) clientOpen = nullptr;
  decltype(&TIFFClose) close = nullptr;
  decltype(&TIFFGetField) getField = nullptr;
  decltype(&TIFFSetField) setField = nullptr;
  decltype(&TIFFRGBAImageOK) rgbaImageOk = nullptr;
  decltype(&TIFFRGBAImageBegin) rgbaImageBegin = nullptr;
  decltype(&TIFFRGBAImageGet) rgbaImageGet = nullptr;
  decltype(&TIFFRGBAImageEnd) rgbaImageEnd = nullptr;
};

// The loaded library, loading it on the first call; null when it or one of the functions
// above cannot be had (then no TIFF picture decodes, as with a damaged file).
const TiffLibrary* LoadTiffLibrary();

// Has the first load open `soname` instead (a test's missing library); no effect once
// loaded.
void SetTiffLibraryNameForTesting(const char* soname);

}  // namespace platform::decoders
