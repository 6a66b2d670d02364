/*
 * Works out the desktop folder by starting from a default under the home folder and letting
 * matching lines of user-dirs.dirs replace it. DesktopFolder takes the home and config paths from
 * the environment, then hands each line to ParseUserDirLine, which yields a path or nothing. The
 * path stays unconverted until the return.
 */
#include "platform/user_folders.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/encoding.h"

namespace platform {

namespace {

// An unset variable and an empty one both come back empty, so callers need no null check.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}

// The folder a line `XDG_<name>_DIR="value"` gives, or nothing when the line is another
// or not in that form.
std::optional<std::string> ParseUserDirLine(std::string_view line, std::string_view key,
                                            const std::string& home) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line.substr(start, key.size()) != key)
    return std::nullopt;
  // Only blanks may stand between the key and '=', so a longer name such as XDG_DESKTOP_DIRS is
  // refused below.
  line.remove_prefix(start + key.size());
  const size_t open = line.find_first_not_of(" \t");
  if (open == std::string_view::npos || line[open] != '=')
    return std::nullopt;
  line.remove_prefix(open + 1);
  const size_t quote = line.find_first_not_of(" \t");
  if (quote == std::string_view::npos || line[quote] != '"')
    return std::nullopt;
  line.remove_prefix(quote + 1);
  std::string value;
  bool closed = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      closed = true;
      break;
    }
    // Skipping the backslash here keeps an escaped quote from ending the value.
    if (line[i] == '\\' && i + 1 < line.size())
      ++i;
    value += line[i];
  }
  if (!closed)
    return std::nullopt;
  constexpr std::string_view kHome = "$HOME";
  // With home /u, "$HOME/x" gives /u/x, while "$HOMES/x" matches neither form and is refused.
  if (value.compare(0, kHome.size(), kHome) == 0 &&
      (value.size() == kHome.size() || value[kHome.size()] == '/'))
    return home + value.substr(kHome.size());
  if (!value.empty() && value[0] == '/')
    return value;
  return std::nullopt;
}

}  // namespace

std::string DesktopFolder() {
  const std::string home = Environment("HOME");
  if (home.empty() || home[0] != '/')
    return {};
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/')
    config = home + "/.config";
  std::string desktop = home + "/Desktop";
  // If the file cannot be opened, the loop reads nothing and the default stands.
  std::ifstream file(WithSlash(config) + "user-dirs.dirs");
  for (std::string line; std::getline(file, line);) {
    // The last line that names the folder counts, as in a shell script.
    if (std::optional<std::string> folder = ParseUserDirLine(line, "XDG_DESKTOP_DIR", home))
      desktop = *folder;
  }
  return Utf8ToGbk(WithSlash(desktop));
}

}  // namespace platform
