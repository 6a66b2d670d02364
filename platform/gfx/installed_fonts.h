// Whether a font family is installed on this system, as fontconfig sees it without the
// lobby's own fonts.conf (which maps the skins' Windows faces to what we ship): a font that
// carries the family name, or the system's or the user's configuration naming another font
// first for it (how a font package makes a Windows face known).
//
// Reads fontconfig's files: call it off the paint path. Any thread.
#pragma once

#include <future>
#include <string>
#include <string_view>

namespace platform {

bool FontFamilyInstalled(std::string_view gbkFamily);

// FontFamilyInstalled asked on a thread of its own from the moment this is made, so that the
// reading of fontconfig's files runs beside the caller's other work and the caller waits only
// for what is left of it when it needs the answer. Made and asked on one thread.
class FontFamilyLook {
 public:
  explicit FontFamilyLook(std::string_view gbkFamily);
  // Waits for the thread when its answer was never asked for.
  ~FontFamilyLook();
  FontFamilyLook(const FontFamilyLook&) = delete;
  FontFamilyLook& operator=(const FontFamilyLook&) = delete;

  // The answer of the thread, or of the caller's own look when no thread could start. Once.
  bool Installed();

 private:
  std::string family_;
  std::future<bool> answer_;
};

}  // namespace platform
