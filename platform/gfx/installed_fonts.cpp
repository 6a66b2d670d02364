#include "platform/gfx/installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <system_error>

#include "platform/encoding.h"

namespace platform {
namespace {

struct ConfigFree {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetFree {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

const FcChar8* Fc(const std::string& utf8) {
  return reinterpret_cast<const FcChar8*>(utf8.c_str());
}

}  // namespace

bool FontFamilyInstalled(std::string_view gbkFamily) {
  const std::string family = GbkToUtf8(gbkFamily);
  if (family.empty())
    return false;
  // A configuration of its own: the system's and the user's files, read afresh (a package
  // installed since the last call counts), never the one our text engine extends.
  std::unique_ptr<FcConfig, ConfigFree> config(FcInitLoadConfigAndFonts());
  if (!config)
    return false;
  std::unique_ptr<FcPattern, PatternFree> wanted(FcPatternCreate());
  FcPatternAddString(wanted.get(), FC_FAMILY, Fc(family));
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> fields(
      FcObjectSetBuild(FC_FAMILY, nullptr), &FcObjectSetDestroy);
  std::unique_ptr<FcFontSet, FontSetFree> fonts(
      FcFontList(config.get(), wanted.get(), fields.get()));
  if (fonts && fonts->nfont > 0)
    return true;
  // No font of that name: an alias that puts another family before it. Generic rules only
  // append (sans-serif and what it stands for come after the name asked for).
  if (!FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern))
    return false;
  FcChar8* first = nullptr;
  return FcPatternGetString(wanted.get(), FC_FAMILY, 0, &first) == FcResultMatch && first &&
         family != reinterpret_cast<const char*>(first);
}

FontFamilyLook::FontFamilyLook(std::string_view gbkFamily) : family_(gbkFamily) {
  try {
    answer_ =
        std::async(std::launch::async, [family = family_] { return FontFamilyInstalled(family); });
  } catch (const std::system_error&) {
    // No thread: Installed() looks on the caller's thread.
  }
}

FontFamilyLook::~FontFamilyLook() {
  if (answer_.valid())
    answer_.wait();
}

bool FontFamilyLook::Installed() {
  return answer_.valid() ? answer_.get() : FontFamilyInstalled(family_);
}

}  // namespace platform
