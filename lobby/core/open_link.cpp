/*
 * Checks a GBK link, converts it to UTF-8 and passes it to the installed opener or, when none is
 * set, to the desktop. The opener sits in one process-wide slot, so a caller that replaces it
 * temporarily has to put the returned one back.
 */
#include "lobby/core/open_link.h"

#include <cctype>
#include <utility>

#include "platform/desktop_open.h"
#include "platform/encoding.h"

namespace lobby {

namespace {

UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
      return false;
  return true;
}

}  // namespace

bool IsOpenableLink(const std::string& gbkLink) {
  const size_t prefix = StartsWithNoCase(gbkLink, "https://")  ? 8
                        : StartsWithNoCase(gbkLink, "http://") ? 7
                                                               : 0;
  if (prefix == 0 || gbkLink.size() == prefix)
    return false;
  // Unsigned, so that GBK bytes from 0x80 up do not compare as negative and fail as control
  // characters.
  for (unsigned char c : gbkLink)
    if (c <= 0x20 || c == 0x7F)
      return false;
  return true;
}

UrlOpener SetUrlOpener(UrlOpener opener) {
  UrlOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

std::string ShownLinkAddress(const std::string& gbkLink) {
  return gbkLink.substr(0, gbkLink.find_first_of("?#"));
}

bool OpenLink(const std::string& gbkLink, LinkOpenerEnd ended) {
  if (!IsOpenableLink(gbkLink))
    return false;
  const std::string utf8 = platform::GbkToUtf8(gbkLink);
  if (utf8.empty())
    return false;
  return Opener() ? Opener()(utf8) : platform::OpenUrlWithDesktop(utf8, std::move(ended));
}

}  // namespace lobby
