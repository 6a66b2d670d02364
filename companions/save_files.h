// The file commands of the save manager: rename, copy to the desktop, delete, and a
// recording's description. Each acts only on a plain file that lies inside the current
// user's save or cut folder and is reached from it through plain folders: no part below the
// base folder is a link, "." or "..", so nothing follows a link out of those folders.
//
// Plain functions over the file layer; any thread.
#pragma once

#include <string>

namespace companions {

// The folders the commands may act in (the current user's base folders; empty: none).
struct SaveRoots {
  std::string save;
  std::string cut;
};

// True when `path` is <root>/<names>/<file> for a non-empty root, every name below the root
// is one plain path component that is no link, and the file is a regular file.
bool IsManagedFile(const SaveRoots& roots, const std::string& path);

// Renames the managed file `path` to `newName` in its folder. Refused (false) when the new
// name is not one plain path component of the same kind the grid shows (a recording stays a
// recording, a picture a picture), starts with '.' (a hidden name the grid never lists), or
// names an existing file: nothing is ever replaced.
bool RenameSaveFile(const SaveRoots& roots, const std::string& path, const std::string& newName);

// Copies the managed file to the desktop folder (made when missing) under its own name,
// replacing a file of that name there (never through a link).
bool CopySaveFileToDesktop(const SaveRoots& roots, const std::string& path);

// Deletes the managed file.
bool DeleteSaveFile(const SaveRoots& roots, const std::string& path);

// Stores the description of a managed recording (lobby::game::WriteReplayDescription).
bool WriteSaveDescription(const SaveRoots& roots, const std::string& path, const std::string& text);

}  // namespace companions
