#include "utility/text/xml_shape.h"

#include <algorithm>

namespace Utility {

namespace {

bool StartsWith(std::string_view text, size_t at, std::string_view prefix) {
  return text.compare(at, prefix.size(), prefix) == 0;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The position after `end` from `from` on; the text's end when it never comes.
size_t After(std::string_view text, size_t from, std::string_view end) {
  const size_t found = text.find(end, from);
  return found == std::string_view::npos ? text.size() : found + end.size();
}

}  // namespace

XmlShape MeasureXml(std::string_view text) {
  XmlShape shape;
  size_t depth = 0;
  size_t i = 0;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    if (StartsWith(text, i, "<!--")) {
      i = After(text, i + 4, "-->");
    } else if (StartsWith(text, i, "<![CDATA[")) {
      i = After(text, i + 9, "]]>");
    } else if (StartsWith(text, i, "<?") || StartsWith(text, i, "<!")) {
      i = After(text, i + 2, ">");  // a declaration or an unknown tag ends at its first '>'
    } else if (StartsWith(text, i, "</")) {
      depth -= depth > 0 ? 1 : 0;
      i = After(text, i + 2, ">");
    } else {
      ++shape.elements;
      // To the tag's '>', skipping a quoted value after each '='.
      size_t j = i + 1;
      while (j < text.size() && text[j] != '>') {
        if (text[j++] != '=')
          continue;
        while (j < text.size() && IsBlank(text[j]))
          ++j;
        if (j < text.size() && (text[j] == '"' || text[j] == '\''))
          j = After(text, j + 1, std::string_view(&text[j], 1));
      }
      const bool empty = j < text.size() && text[j - 1] == '/';  // "<a/>" holds nothing
      shape.depth = std::max(shape.depth, depth + 1);
      if (!empty)
        ++depth;
      i = j + 1;
    }
    if (i >= text.size())
      break;
  }
  return shape;
}

}  // namespace Utility
