// The user's own folders as the desktop names them (the XDG user directories).
//
// Any thread; reads the environment and one small file on every call.
#pragma once

#include <string>

namespace platform {

// The desktop folder, GBK with a trailing '/': XDG_DESKTOP_DIR from user-dirs.dirs in
// $XDG_CONFIG_HOME (when that is an absolute path), else in $HOME/.config; a value is
// "$HOME/..." or an absolute path, in double quotes, with '\' escaping the next character.
// Without such a line, $HOME/Desktop/. Empty when there is no home folder to start from.
// The folder itself may not exist yet.
std::string DesktopFolder();

}  // namespace platform
