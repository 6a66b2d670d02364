// Whether a font family is installed on this system, as fontconfig sees it without the
// lobby's own fonts.conf (which maps the skins' Windows faces to what we ship): a font that
// carries the family name, or the system's or the user's configuration naming another font
// first for it (how a font package makes a Windows face known).
//
// Reads fontconfig's files: call it off the paint path. Any thread.
#pragma once

#include <string_view>

namespace platform {

bool FontFamilyInstalled(std::string_view gbkFamily);

}  // namespace platform
