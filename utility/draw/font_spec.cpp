#include "utility/draw/font_spec.h"

#include <climits>
#include <vector>

#include "utility/text/gbk_text.h"

namespace Utility {
namespace {

// Exact split at every comma: empty fields count, nothing is trimmed.
std::vector<std::string_view> SplitFields(std::string_view spec) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = spec.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(spec.substr(start));
      return fields;
    }
    fields.push_back(spec.substr(start, comma - start));
    start = comma + 1;
  }
}

// Decimal as the C library's atoi reads it: leading white space, an optional sign, digits up
// to the first non-digit; no digits give 0. Out-of-range values are held at the int limits.
int ReadInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
    ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > (long long)INT_MAX + 1)
      value = (long long)INT_MAX + 1;
  }
  if (negative)
    value = -value;
  if (value > INT_MAX)
    value = INT_MAX;
  return int(value);
}

}  // namespace

std::optional<FontRecord> ParseFontSpec(std::string_view spec) {
  const std::vector<std::string_view> fields = SplitFields(spec);
  if (fields.size() < 3)
    return std::nullopt;
  FontRecord r;
  r.face = CutGbk(fields[0], kMaxFaceBytes);
  r.height = ReadInt(fields[1]);
  r.weight = ReadInt(fields[2]) == 1 ? 700 : 100;
  r.underline = fields.size() > 3 && ReadInt(fields[3]) == 1;
  r.italic = fields.size() > 4 && ReadInt(fields[4]) == 1;
  return r;
}

platform::Font CreateFontFromSpec(std::string_view spec) {
  const std::optional<FontRecord> r = ParseFontSpec(spec);
  if (!r)
    return {};
  return platform::Font::Create(r->face, r->height, r->weight, r->italic, r->underline);
}

platform::Font FontCache::Get(std::string_view spec) {
  auto it = fonts_.find(spec);
  if (it != fonts_.end())
    return it->second;
  platform::Font font = CreateFontFromSpec(spec);
  fonts_.emplace(std::string(spec), font);
  return font;
}

}  // namespace Utility
