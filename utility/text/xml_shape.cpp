#include "utility/text/xml_shape.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Utility {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The parser's white space: isspace as every locale of the C library has it for single
// bytes, which is the ASCII set.
bool IsSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The parser takes every byte from 127 up for a letter.
bool IsNameStart(unsigned char c) {
  return c >= 127 || IsAsciiLetter(c) || c == '_';
}

bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

unsigned char Lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The bytes one character takes in the parser's UTF-8 reading of text and values: a lead
// byte takes its followers whatever they are (a '<' or a quote among them included).
size_t Utf8Length(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF)
    return 2;
  if (c >= 0xE0 && c <= 0xEF)
    return 3;
  if (c >= 0xF0 && c <= 0xF4)
    return 4;
  return 1;
}

// One reading of the text. The parser recurses per element; this keeps the depth in a
// counter and otherwise follows its steps, noting where each would stop with an error and
// reading on from there.
class Scan {
 public:
  // `utf8` from the start (a byte-order mark), or `utf8AfterDeclaration` from the first
  // declaration of the document on.
  Scan(std::string_view text, bool utf8, bool utf8AfterDeclaration)
      : t_(text),
        n_(text.size()),
        utf8_(utf8),
        switchable_(!utf8),
        utf8AfterDeclaration_(utf8AfterDeclaration) {}

  XmlShape Run() {
    size_t depth = 0;
    size_t p = Space(0);
    while (p < n_) {
      if (t_[p] != '<') {
        // Text. At the document's level the parser stops here; reading on counts more.
        while (p < n_ && t_[p] != '<')
          p = CharEnd(p);
      } else if (depth > 0 && At(p, "</")) {
        // The end tag of the element open innermost ("</" name, blanks, '>').
        p = Space(Name(p + 2));
        if (p < n_ && t_[p] == '>')
          ++p;
        --depth;
      } else if (AtNoCase(p, "<?xml")) {
        p = Declaration(p + 5);
        // Only the document's first declaration settles how the rest is read.
        if (depth == 0 && switchable_) {
          utf8_ = utf8AfterDeclaration_;
          switchable_ = false;
        }
      } else if (At(p, "<!--")) {
        p = After(p + 4, "-->");
      } else if (At(p, "<![CDATA[")) {
        p = After(p + 9, "]]>");
      } else if (p + 1 < n_ && IsNameStart(Byte(p + 1))) {
        ++shape_.elements;
        shape_.depth = std::max(shape_.depth, depth + 1);
        bool empty = false;
        p = StartTag(p + 1, &empty);
        if (!empty)
          ++depth;
      } else {
        // "<!..." and '<' before anything but a name: an unknown tag, to its first '>'.
        p = After(p + 1, ">");
      }
      p = Space(p);
    }
    return shape_;
  }

 private:
  unsigned char Byte(size_t p) const { return static_cast<unsigned char>(t_[p]); }

  bool At(size_t p, std::string_view s) const { return p <= n_ && t_.substr(p, s.size()) == s; }

  bool AtNoCase(size_t p, std::string_view s) const {
    if (p > n_ || n_ - p < s.size())
      return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (Lower(Byte(p + i)) != Lower(static_cast<unsigned char>(s[i])))
        return false;
    return true;
  }

  // White space from `p` on; in UTF-8 the parser skips byte-order marks (and the two
  // non-characters EF BF BE, EF BF BF) with it.
  size_t Space(size_t p) const {
    while (p < n_) {
      if (utf8_ && (At(p, kByteOrderMark) || At(p, "\xEF\xBF\xBE") || At(p, "\xEF\xBF\xBF")))
        p += 3;
      else if (IsSpace(Byte(p)))
        ++p;
      else
        break;
    }
    return p;
  }

  // One character of text or of a quoted value as the parser steps over it.
  size_t CharEnd(size_t p) const {
    if (t_[p] == '&')
      return EntityEnd(p);
    return std::min(n_, p + (utf8_ ? Utf8Length(Byte(p)) : 1));
  }

  // A character reference "&#...;" ends at the next ';' when the digits just before it
  // (back to a 'x' or a '#') are digits of its kind, whatever lies between: the parser
  // jumps over that, tags and quotes included. Named references are plain ASCII, which
  // steps the same as bytes; one the parser refuses stops it.
  size_t EntityEnd(size_t p) const {
    if (p + 2 >= n_ || t_[p + 1] != '#')
      return p + 1;
    const bool hex = t_[p + 2] == 'x';
    const size_t semicolon = t_.find(';', p + (hex ? 3 : 2));
    if (semicolon == std::string_view::npos)
      return p + 1;
    const char mark = hex ? 'x' : '#';
    for (size_t q = semicolon - 1; t_[q] != mark; --q)
      if (!(hex ? std::isxdigit(Byte(q)) : std::isdigit(Byte(q))))
        return p + 1;
    return semicolon + 1;
  }

  // After the first `end` from `p` on, byte by byte; the text's end when it never comes.
  size_t After(size_t p, std::string_view end) const {
    const size_t found = p < n_ ? t_.find(end, p) : std::string_view::npos;
    return found == std::string_view::npos ? n_ : found + end.size();
  }

  // The end of a name starting at `p`; `p` itself when none starts there.
  size_t Name(size_t p) const {
    if (p >= n_ || !IsNameStart(Byte(p)))
      return p;
    while (p < n_ && IsNameChar(Byte(p)))
      ++p;
    return p;
  }

  // One attribute: name, '=', a value quoted or not. False where the parser fails.
  bool Attribute(size_t* at) const {
    size_t p = Name(*at);
    if (p == *at)
      return false;
    p = Space(p);
    if (p >= n_ || t_[p] != '=')
      return false;
    p = Space(p + 1);
    if (p >= n_)
      return false;
    const char quote = t_[p];
    if (quote == '"' || quote == '\'') {
      // Read as text: in UTF-8 a lead byte swallows a quote after it.
      ++p;
      while (p < n_ && t_[p] != quote)
        p = CharEnd(p);
      *at = std::min(n_, p + 1);
      return true;
    }
    while (p < n_ && !IsSpace(Byte(p)) && t_[p] != '/' && t_[p] != '>') {
      if (t_[p] == '"' || t_[p] == '\'') {
        *at = p;
        return false;
      }
      ++p;
    }
    *at = p;
    return true;
  }

  // From the element's name to after its tag; `*empty` for "/>".
  size_t StartTag(size_t p, bool* empty) const {
    p = Name(Space(p));
    for (;;) {
      p = Space(p);
      if (p >= n_)
        return n_;
      if (t_[p] == '/') {
        if (p + 1 < n_ && t_[p + 1] == '>') {
          *empty = true;
          return p + 2;
        }
        break;
      }
      if (t_[p] == '>')
        return p + 1;
      if (!Attribute(&p))
        break;
    }
    // The parser stops here; to the next '>' (quotes no longer honoured) and on.
    return After(p, ">");
  }

  // The rest of an "<?xml" declaration: it honours quotes in its version, encoding and
  // standalone values only, and otherwise ends at the first '>'.
  size_t Declaration(size_t p) const {
    while (p < n_) {
      if (t_[p] == '>')
        return p + 1;
      p = Space(p);
      if (AtNoCase(p, "version") || AtNoCase(p, "encoding") || AtNoCase(p, "standalone")) {
        if (!Attribute(&p))
          return After(p, ">");
      } else {
        while (p < n_ && t_[p] != '>' && !IsSpace(Byte(p)))
          ++p;
      }
    }
    return n_;
  }

  const std::string_view t_;
  const size_t n_;
  bool utf8_;
  bool switchable_;
  const bool utf8AfterDeclaration_;
  XmlShape shape_;
};

}  // namespace

XmlShape MeasureXml(std::string_view text, XmlEncoding encoding) {
  // The parser reads a C string, but in UTF-8 a lead byte takes the zero byte after it as
  // a follower and the parser reads on: where it stops is not the text's end.
  if (text.find('\0') != std::string_view::npos) {
    XmlShape refused;
    refused.zeroByte = true;
    return refused;
  }
  if (encoding == XmlEncoding::kLegacy)
    return Scan(text, false, false).Run();
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    return Scan(text, true, false).Run();
  // What the first declaration decides depends on its encoding value as the parser
  // decodes it; both readings are measured and the larger counts.
  const XmlShape legacy = Scan(text, false, false).Run();
  const XmlShape utf8 = Scan(text, false, true).Run();
  return {std::max(legacy.depth, utf8.depth), std::max(legacy.elements, utf8.elements)};
}

}  // namespace Utility
