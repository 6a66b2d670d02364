// giflib, loaded when the first GIF animation is read or written rather than with the
// program: the login panel shows none, so a start need not map and relocate it.
//
// Only the GIF reader and writer (gif_animation.cpp) use it. The functions keep giflib's
// own types and signatures; the library, once loaded, stays for the life of the process.
// When it cannot be had, the standard error says so once and no GIF is read or written
// (as with a damaged file); what it lacked stays at hand for a feature that must tell its
// user why it cannot go on.
//
// Any thread.
#pragma once

#include <gif_lib.h>

#include "platform/lazy_library.h"

namespace platform::decoders {

struct GifLibrary {
  decltype(&DGifOpen) dOpen = nullptr;
  decltype(&DGifCloseFile) dClose = nullptr;
  decltype(&DGifGetRecordType) dGetRecordType = nullptr;
  decltype(&DGifGetImageDesc) dGetImageDesc = nullptr;
  decltype(&DGifGetLine) dGetLine = nullptr;
  decltype(&DGifGetExtension) dGetExtension = nullptr;
  decltype(&DGifGetExtensionNext) dGetExtensionNext = nullptr;
  decltype(&DGifGetCode) dGetCode = nullptr;
  decltype(&DGifGetCodeNext) dGetCodeNext = nullptr;
  decltype(&DGifExtensionToGCB) dExtensionToGcb = nullptr;
  decltype(&EGifOpenFileName) eOpenFileName = nullptr;
  decltype(&EGifCloseFile) eClose = nullptr;
  decltype(&EGifPutScreenDesc) ePutScreenDesc = nullptr;
  decltype(&EGifPutImageDesc) ePutImageDesc = nullptr;
  decltype(&EGifPutLine) ePutLine = nullptr;
  decltype(&EGifPutExtension) ePutExtension = nullptr;
  decltype(&EGifPutExtensionLeader) ePutExtensionLeader = nullptr;
  decltype(&EGifPutExtensionBlock) ePutExtensionBlock = nullptr;
  decltype(&EGifPutExtensionTrailer) ePutExtensionTrailer = nullptr;
  decltype(&EGifGCBToExtension) eGcbToExtension = nullptr;
  decltype(&GifMakeMapObject) makeMapObject = nullptr;
  decltype(&GifFreeMapObject) freeMapObject = nullptr;
};

// The loaded library, loading it on the first call; null when it or one of the functions
// above cannot be had.
const GifLibrary* LoadGifLibrary();

// What the library lacks, loading it when this is the first call: nothing missing when it
// loaded.
LibraryProblem GifLibraryProblem();

// Has the first load open `soname` instead (a test's missing library); no effect once
// loaded.
void SetGifLibraryNameForTesting(const char* soname);

}  // namespace platform::decoders
