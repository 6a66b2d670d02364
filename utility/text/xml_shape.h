// The nesting and the number of elements of an XML text, measured by a flat scan before a
// tree parser (TinyXML, which recurses once per level in parsing and in freeing) sees it,
// so that a small file of deeply nested elements is refused instead of overflowing the
// stack. The scan reads tags the way that parser does (comments, CDATA, declarations,
// quoted attribute values) and errs toward counting more, never less. Pure, any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace Utility {

struct XmlShape {
  size_t depth = 0;     // the deepest nesting of elements (a lone root is 1)
  size_t elements = 0;  // start and empty-element tags
};

XmlShape MeasureXml(std::string_view text);

// Every XML file of ours nests a few levels; this leaves room for any real folder tree.
inline constexpr size_t kMaxXmlDepth = 128;

}  // namespace Utility
