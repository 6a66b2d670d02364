// The flat measure of an XML text against the tree parser itself: the measure must never
// count fewer levels or elements than the parser builds from the same bytes, read either
// way, and a text holding a zero byte must be refused unmeasured.
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_target.h"
#include "utility/text/xml_shape.h"

namespace {

using Utility::XmlEncoding;
using Utility::XmlShape;

// The parser's tree: its deepest nesting of elements and their number.
void Count(const TiXmlNode* node, size_t level, XmlShape* shape) {
  for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    const size_t childLevel = level + (child->ToElement() ? 1 : 0);
    if (child->ToElement()) {
      ++shape->elements;
      shape->depth = std::max(shape->depth, childLevel);
    }
    Count(child, childLevel, shape);
  }
}

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "xml_shape: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const bool zeroByte = input.find('\0') != std::string::npos;
  // Every reader adds a few blanks, so that a lead byte at the end takes none past it.
  const std::string text = input + "   ";
  for (XmlEncoding encoding : {XmlEncoding::kLegacy, XmlEncoding::kDetect}) {
    const XmlShape measured = Utility::MeasureXml(text, encoding);
    Check(measured.zeroByte == zeroByte, "a zero byte not noticed");
    // Only what the readers would hand on is parsed, and only where its recursion is
    // known to be safe.
    if (zeroByte || measured.depth > Utility::kMaxXmlDepth)
      continue;
    TiXmlDocument document;
    document.Parse(
        text.c_str(), nullptr,
        encoding == XmlEncoding::kLegacy ? TIXML_ENCODING_LEGACY : TIXML_DEFAULT_ENCODING);
    XmlShape parsed;
    Count(&document, 0, &parsed);
    Check(measured.depth >= parsed.depth, "fewer levels measured than parsed");
    Check(measured.elements >= parsed.elements, "fewer elements measured than parsed");
  }
  return 0;
}
