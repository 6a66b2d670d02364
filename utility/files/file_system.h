// Files and folders by GBK path: the program folder, existence and properties, folder
// chains, and whole-tree copy, move, measure and delete. Everything goes through the
// platform file layer (platform/files.h), so '/' and '\' both separate folders and names
// are found without regard to ASCII case.
//
// The tree operations take an optional cancel event (nullptr never counts as set) and a
// pump flag: when set, the calling thread's pending window messages are handled before each
// entry, which keeps a user-interface thread responsive (re-entrant calls from handlers are
// the caller's concern). Entries are visited in name order; names that begin with "." are
// skipped; symbolic links are never followed into.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "utility/text/path_text.h"

// The folder of a module (a dlopen handle; nullptr is the program) with a trailing '/'.
std::string GetModuleDirectory(void* module = nullptr);
// GetModuleDirectory() + `relative`, nothing inserted between them.
std::string GetModuleFilePath(std::string_view relative);
// The folder for temporary files, with a trailing '/'.
std::string GetTempDir();

// True when the path names an existing file or folder.
bool FileExists(std::string_view path);
// Blanks at the end and one trailing separator removed, then true when that names a
// folder; the bare root "/" is therefore reported as not existing.
bool DirectoryExists(std::string_view path);
// Last modification in seconds since 1970 UTC; 0 for a missing path or a folder.
int64_t GetFileModifyTime(std::string_view path);
// Zeroes `fields`; false when the path does not exist; otherwise its last-write time as
// calendar fields (local time when `local`, else UTC) and true.
bool GetFileWriteTime(std::string_view path, std::tm* fields, bool local);
// Size of a file that can be opened for reading; 0 otherwise (also for folders).
double GetFileSizeOf(std::string_view path);
// Sum of the sizes of the files matching `pattern` ("*.*" when empty) in the tree; folders
// are entered when their own name matches. 0 when `folder` is no folder; -1 when cancelled.
double GetFolderSize(std::string_view folder, std::string_view pattern, const Base::CEvent* cancel,
                     bool pump);

// Creates every missing folder along the path, left to right. True when the whole path
// exists as folders at the end.
bool CreateDirectoryTree(std::string_view path);
// 0 on success, else the errno value.
int RenameFile(std::string_view oldPath, std::string_view newPath);
// Sets the access and modification times to now; 0 on success, else the errno value.
int SetFileTimeNow(std::string_view path);
// Makes the file writable again and sets its times to now; true when the times were set.
bool TouchFile(std::string_view path);

// Without a pattern: deletes everything in the folder (the folder stays). With a pattern:
// deletes only matching files, throughout the tree, and keeps every folder. False when the
// folder is missing, on the first failed deletion, or when cancelled.
bool DeleteFolderContents(std::string_view folder, std::string_view pattern,
                          const Base::CEvent* cancel, bool pump);
// True at once when the path is no folder; otherwise empties and removes it, true when
// removed.
bool DeleteFolder(std::string_view folder, const Base::CEvent* cancel, bool pump);
// DeleteFolder under the name the companion programs use.
inline bool DeleteDirectory(std::string_view folder, const Base::CEvent* cancel, bool pump) {
  return DeleteFolder(folder, cancel, pump);
}
// Copies the tree into `destination` (created when missing), replacing existing files.
// Stops at the first failure; what was copied stays. True only when all was copied.
bool CopyFolder(std::string_view source, std::string_view destination, const Base::CEvent* cancel,
                bool pump);
bool CopyFolderPumping(std::string_view source, std::string_view destination,
                       const Base::CEvent* cancel);
// CopyFolder, then (when it succeeded) the source emptied; the source folder itself stays.
bool MoveFolder(std::string_view source, std::string_view destination, const Base::CEvent* cancel,
                bool pump);

// True when the path exists, else whether the folder (one level) could be made.
bool EnsureFolder(std::string_view path);
// Appends the names (without the folder) of the folder's plain writable files to `files`
// and of its folders to `folders`; hidden (dot) names, links, read-only files and special
// files are skipped, as entries with attributes other than plain archive or plain folder.
void ListFolder(std::string_view folder, std::vector<std::string>& files,
                std::vector<std::string>& folders);
inline void ListDirectory(std::string_view folder, std::vector<std::string>& files,
                          std::vector<std::string>& folders) {
  ListFolder(folder, files, folders);
}

// The same names inside the namespace Utility, for callers that qualify them.
namespace Utility {
using ::CopyFolder;
using ::CopyFolderPumping;
using ::CreateDirectoryTree;
using ::DeleteDirectory;
using ::DeleteFolder;
using ::DeleteFolderContents;
using ::DirectoryExists;
using ::EnsureFolder;
using ::FileExists;
using ::GetFileModifyTime;
using ::GetFileSizeOf;
using ::GetFileWriteTime;
using ::GetFolderSize;
using ::GetModuleDirectory;
using ::GetModuleFilePath;
using ::GetTempDir;
using ::ListDirectory;
using ::ListFolder;
using ::MoveFolder;
using ::RenameFile;
using ::SetFileTimeNow;
using ::TouchFile;
}  // namespace Utility
