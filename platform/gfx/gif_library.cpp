#include "platform/gfx/gif_library.h"

#include <atomic>

#include "platform/lazy_library.h"

namespace platform::decoders {
namespace {

// The shared object of the giflib interface the header describes (5.x).
// The name of the giflib the headers describe: its structures are read as they say.
static_assert(GIFLIB_MAJOR == 5, "libgif.so.7 is giflib 5");
constexpr char kGif[] = "libgif.so.7";
constexpr char kGifPackage[] = "libgif7";
std::atomic<const char*> g_gifName{kGif};
// What the first load lacked; written only by that load, under LoadLibraryOnce's guard.
LibraryProblem g_gifProblem;

bool FindGif(GifLibrary& g) {
  const char* const name = g_gifName.load();
  const SharedLibrary gif(name);
  const bool found =
      gif.Find("DGifOpen", g.dOpen) && gif.Find("DGifCloseFile", g.dClose) &&
      gif.Find("DGifGetRecordType", g.dGetRecordType) &&
      gif.Find("DGifGetImageDesc", g.dGetImageDesc) && gif.Find("DGifGetLine", g.dGetLine) &&
      gif.Find("DGifGetExtension", g.dGetExtension) &&
      gif.Find("DGifGetExtensionNext", g.dGetExtensionNext) &&
      gif.Find("DGifGetCode", g.dGetCode) && gif.Find("DGifGetCodeNext", g.dGetCodeNext) &&
      gif.Find("DGifExtensionToGCB", g.dExtensionToGcb) &&
      gif.Find("EGifOpenFileName", g.eOpenFileName) && gif.Find("EGifCloseFile", g.eClose) &&
      gif.Find("EGifPutScreenDesc", g.ePutScreenDesc) &&
      gif.Find("EGifPutImageDesc", g.ePutImageDesc) && gif.Find("EGifPutLine", g.ePutLine) &&
      gif.Find("EGifPutExtension", g.ePutExtension) &&
      gif.Find("EGifPutExtensionLeader", g.ePutExtensionLeader) &&
      gif.Find("EGifPutExtensionBlock", g.ePutExtensionBlock) &&
      gif.Find("EGifPutExtensionTrailer", g.ePutExtensionTrailer) &&
      gif.Find("EGifGCBToExtension", g.eGcbToExtension) &&
      gif.Find("GifMakeMapObject", g.makeMapObject) &&
      gif.Find("GifFreeMapObject", g.freeMapObject);
  if (!found) {
    g_gifProblem =
        TellMissingLibrary(gif, kGifPackage, "GIF animations are neither read nor written");
  }
  return found;
}

}  // namespace

const GifLibrary* LoadGifLibrary() {
  return LoadLibraryOnce<GifLibrary, FindGif>();
}

LibraryProblem GifLibraryProblem() {
  LoadGifLibrary();
  return g_gifProblem;
}

void SetGifLibraryNameForTesting(const char* soname) {
  g_gifName = soname;
}

}  // namespace platform::decoders
