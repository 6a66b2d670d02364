/*
 * Looks up minizip's reader functions at run time on the first request and hands out the filled
 * table, or null; a failed load leaves its reason in a record shared by the functions here.
 */
#include "utility/files/minizip_library.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/lazy_library.h"
#include "utility/files/library_problems.h"
#include "utility/files/missing_library.h"

namespace Utility {
namespace {

// The shared object of the minizip interface the header describes.
constexpr char kMinizip[] = "libminizip.so.1";
constexpr char kMinizipPackage[] = "libminizip1";
std::atomic<const char*> g_minizipName{kMinizip};
// What the first load lacked; written only by that load, under LoadLibraryOnce's guard.
platform::LibraryProblem g_minizipProblem;

bool FindMinizip(MinizipLibrary& z) {
  const char* const name = g_minizipName.load();
  const platform::SharedLibrary zip(name);
  // The chain stops at the first function not found, so one missing name fails the whole load and
  // callers need not test single pointers.
  const bool found = zip.Find("unzOpen2_64", z.open) && zip.Find("unzClose", z.close) &&
                     zip.Find("unzGetGlobalInfo64", z.globalInfo) &&
                     zip.Find("unzGoToFirstFile", z.goToFirstFile) &&
                     zip.Find("unzGoToNextFile", z.goToNextFile) &&
                     zip.Find("unzGetCurrentFileInfo64", z.currentFileInfo) &&
                     zip.Find("unzOpenCurrentFile", z.openCurrentFile) &&
                     zip.Find("unzReadCurrentFile", z.readCurrentFile) &&
                     zip.Find("unzCloseCurrentFile", z.closeCurrentFile);
  if (!found) {
    g_minizipProblem = zip.Problem(kMinizipPackage);
    ReportMissingLibrary(g_minizipProblem, "no ZIP archive is read");
  }
  return found;
}

}  // namespace

const MinizipLibrary* LoadMinizipLibrary() {
  return platform::LoadLibraryOnce<MinizipLibrary, FindMinizip>();
}

platform::LibraryProblem MinizipLibraryProblem() {
  // Loading first ensures the record has been written before it is read; after a successful load
  // it is still default-constructed.
  LoadMinizipLibrary();
  return g_minizipProblem;
}

// Keeps the pointer, not a copy: the text must stay valid until the first load, which alone reads
// it.
void SetMinizipLibraryNameForTesting(const char* soname) {
  g_minizipName = soname;
}

}  // namespace Utility
