// The nesting and the number of elements of an XML text, measured by a flat scan before a
// tree parser (TinyXML, which recurses once per level in parsing and in freeing) sees it,
// so that a small file of deeply nested elements is refused instead of overflowing the
// stack. The scan reads the text the way that parser does, byte for byte: its white space,
// the quoted values it honours (also in an "<?xml" declaration), the tags it takes for
// unknown ones, comments and CDATA, and, where the text turns out to be UTF-8, the bytes a
// lead byte swallows. Where the parser would stop at an error the scan reads on, so it may
// count more than the parser builds, never less. A text holding a zero byte is not
// measured: read as UTF-8 the parser steps over a zero byte that follows a lead byte and
// parses on past where a C string ends, so every reader refuses such a text. Pure, any
// thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace Utility {

struct XmlShape {
  size_t depth = 0;       // the deepest nesting of elements (a lone root is 1)
  size_t elements = 0;    // start and empty-element tags
  bool zeroByte = false;  // the text holds a zero byte: refused unmeasured, depth and
                          // elements 0
};

// How the parser is asked to read the text's bytes.
enum class XmlEncoding {
  kLegacy,  // one byte a character throughout (TIXML_ENCODING_LEGACY)
  kDetect,  // the parser's default: UTF-8 after a byte-order mark, or after a declaration
            // naming UTF-8 (or no encoding at all); one byte a character otherwise
};

XmlShape MeasureXml(std::string_view text, XmlEncoding encoding = XmlEncoding::kLegacy);

// Every XML file of ours nests a few levels; this leaves room for any real folder tree.
inline constexpr size_t kMaxXmlDepth = 128;

}  // namespace Utility
