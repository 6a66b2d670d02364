// The entries of an INI file in order, read by a parser of the tests' own, so that what
// our INI code writes is not checked by our INI code.
#pragma once

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/files.h"

namespace lobby_test {

using IniEntry = std::tuple<std::string, std::string, std::string>;  // section, key, value

inline std::vector<IniEntry> IniEntries(const std::string& path) {
  std::string bytes;
  platform::ReadWholeFile(path, &bytes);
  std::vector<IniEntry> entries;
  std::istringstream in(bytes);
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']')
      section = line.substr(1, line.size() - 2);
    else if (size_t eq = line.find('='); eq != std::string::npos)
      entries.emplace_back(section, line.substr(0, eq), line.substr(eq + 1));
  }
  return entries;
}

// The value of `key` in `section`; "<missing>" when there is none.
inline std::string IniValue(const std::string& path, const std::string& section,
                            const std::string& key) {
  for (const auto& [s, k, v] : IniEntries(path))
    if (s == section && k == key)
      return v;
  return "<missing>";
}

}  // namespace lobby_test
