// minizip's writer for the tests that build archives: opened from the library by name, as
// the program opens the reader, so that a test program does not map libminizip from its
// start (the loading test checks that it is not).
#pragma once

extern "C" {
#include <zip.h>
}

#include "platform/lazy_library.h"

namespace testzip {

struct Writer {
  decltype(&zipOpen64) open = nullptr;
  decltype(&zipOpenNewFileInZip64) openNewFile = nullptr;
  decltype(&zipWriteInFileInZip) write = nullptr;
  decltype(&zipCloseFileInZip) closeFile = nullptr;
  decltype(&zipClose) close = nullptr;
};

inline bool FindWriter(Writer& w) {
  const platform::SharedLibrary zip("libminizip.so.1");
  return zip.Find("zipOpen64", w.open) && zip.Find("zipOpenNewFileInZip64", w.openNewFile) &&
         zip.Find("zipWriteInFileInZip", w.write) && zip.Find("zipCloseFileInZip", w.closeFile) &&
         zip.Find("zipClose", w.close);
}

// The writer's functions; null when libminizip or one of them cannot be had.
inline const Writer* LoadWriter() {
  return platform::LoadLibraryOnce<Writer, FindWriter>();
}

}  // namespace testzip
