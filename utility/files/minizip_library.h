// minizip's reader, loaded when the first ZIP archive is opened rather than with the
// program: the login panel opens none, so a start need not map and relocate it.
//
// Only the unzipper (unzipper.cpp) uses it. The functions keep minizip's own types and
// signatures; the library, once loaded, stays for the life of the process. When it cannot
// be had, the log and the standard error say so once and no archive opens (as with a
// damaged one); what it lacked stays at hand for a feature that must tell its user why it
// cannot go on.
//
// Any thread.
#pragma once

extern "C" {
#include <unzip.h>
}

namespace Utility {

struct MinizipLibrary {
  decltype(&unzOpen2_64) open = nullptr;
  decltype(&unzClose) close = nullptr;
  decltype(&unzGetGlobalInfo64) globalInfo = nullptr;
  decltype(&unzGoToFirstFile) goToFirstFile = nullptr;
  decltype(&unzGoToNextFile) goToNextFile = nullptr;
  decltype(&unzGetCurrentFileInfo64) currentFileInfo = nullptr;
  decltype(&unzOpenCurrentFile) openCurrentFile = nullptr;
  decltype(&unzReadCurrentFile) readCurrentFile = nullptr;
  decltype(&unzCloseCurrentFile) closeCurrentFile = nullptr;
};

// The loaded library, loading it on the first call; null when it or one of the functions
// above cannot be had.
const MinizipLibrary* LoadMinizipLibrary();

}  // namespace Utility
