// The file layer: every file and folder the programs touch goes through here.
//
// The programs hold paths as GBK text, as they hold all text. The layer
//   - turns a GBK path into the UTF-8 name on disk;
//   - takes both '/' and '\' as separators, as the original platform did; a '\' that is the
//     second byte of a double-byte GBK character is part of that character, not a separator;
//   - looks the path up exactly first and, when that finds nothing, folder by folder without
//     regard to ASCII case ("UserConfig" finds "userconfig"); the part that does not exist
//     keeps the caller's spelling, so creating a file reuses an existing folder's spelling.
//
// Listings skip "." and ".." and come sorted by name, so walks are repeatable. Symbolic
// links are reported as what they are and never followed by the tree walks above this layer.
//
// Every function is safe to call from any thread; none keeps state but the program's folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when byte `c` starts a double-byte GBK character.
inline bool IsGbkLeadByte(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}

// Copy of `path` with every '\' that is a separator turned into '/'; the trail byte of a
// double-byte character (which may be 0x5C) is kept.
std::string BackslashesToSlashes(std::string_view gbkPath);

// The program's folder (from /proc/self/exe, read once) as GBK text with a trailing '/'.
std::string ProgramFolder();
// The folder of the shared object behind a dlopen handle, GBK with a trailing '/'; the
// program's folder for nullptr; empty when unknown.
std::string ModuleFolder(void* dlHandle);
// The folder for temporary files ($TMPDIR or /tmp) as GBK with a trailing '/'.
std::string TempFolder();

// The on-disk (UTF-8) path for a GBK path, resolved as described above. An empty path
// gives an empty result.
std::string ResolvePath(std::string_view gbkPath);

struct FileStatus {
  bool exists = false;
  bool isDirectory = false;
  bool isRegular = false;
  bool isSymlink = false;
  bool writable = false;  // the owner may write it
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;  // last modification, seconds since 1970 UTC
};

// The status of the path itself (a symbolic link is not followed).
FileStatus StatPath(std::string_view gbkPath);

// What tells one content of a regular file from another without reading it: where it
// lives, its size and when it and its inode last changed, in nanoseconds. `settled` is
// true when neither changed in the last two seconds, so that a later change cannot share
// the times however coarse the file system's clock is.
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  bool settled = false;
  bool SameContentAs(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs &&
           changedNs == o.changedNs;
  }
};
// False for a missing path or anything but a regular file (a link is not followed).
bool ReadFileStamp(std::string_view gbkPath, FileStamp* stamp);
// When the file came into being: its birth time where the file system keeps one (statx),
// else its last modification; seconds since 1970 UTC, 0 for a missing path. A symbolic link
// is not followed.
int64_t FileBirthTime(std::string_view gbkPath);
bool PathExists(std::string_view gbkPath);
bool IsDirectory(std::string_view gbkPath);  // follows a link, as opening it would
bool IsRegularFile(std::string_view gbkPath);

struct DirEntry {
  std::string name;  // GBK
  bool isDirectory = false;
  bool isRegular = false;
  bool isSymlink = false;
  bool writable = false;
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;
};
// The entries of a folder, sorted by name (byte order of the GBK names), where the folder
// itself would give an arbitrary order; false when it cannot be read.
bool ListDirectory(std::string_view gbkFolder, std::vector<DirEntry>* entries);

// Windows-style wild-card match of one name: '*' any run, '?' one character, ASCII case
// ignored; "*.*" matches every name, with or without a dot.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Opens a file with fopen modes ("rb", "wb", "ab", "a+b", ...). Creating modes create only
// the file, not missing folders. Only a regular file is opened, never through a symbolic
// link at the end of the path, and the open never waits (a FIFO or a device in the file's
// place is refused at once). Nullptr on failure.
FILE* OpenFile(std::string_view gbkPath, const char* mode);
// The most ReadWholeFile reads unless its caller asks for less.
inline constexpr size_t kMaxWholeFileBytes = size_t(64) << 20;
// Reads a whole file (through OpenFile's rules); false when it cannot be opened or read,
// or when it holds more than `maxBytes` (nothing of it is then kept).
bool ReadWholeFile(std::string_view gbkPath, std::string* contents,
                   size_t maxBytes = kMaxWholeFileBytes);
// Replaces a file's contents through a temporary file and a rename, so readers never see a
// half-written file. False when it cannot be written (the old file then stays).
bool WriteWholeFile(std::string_view gbkPath, std::string_view contents);

// Asks the system to put a file's contents, or a folder's list of names, on the disk
// before it returns (what a journal needs before the moves it describes). False when the
// path cannot be opened or synced.
bool SyncToDisk(std::string_view gbkPath);
// Puts every change of the file system that holds `gbkPath` on the disk: one call for
// many files (fsync of each would cost a disk flush apiece). False when it fails.
bool SyncFileSystemOf(std::string_view gbkPath);

bool MakeDirectory(std::string_view gbkPath);    // one level; true when made
bool RemoveFile(std::string_view gbkPath);       // a file or a symbolic link
bool RemoveDirectory(std::string_view gbkPath);  // an empty folder
// Renames (moves) a file or folder; an existing destination file is replaced. Returns 0
// or the errno value.
int RenamePath(std::string_view gbkFrom, std::string_view gbkTo);
// RenamePath that never replaces: EEXIST when the destination names an existing entry (in
// any letter case, as the look-up finds it; a change of the letter case of the source's
// own name is allowed). 0 or the errno value.
int RenamePathNoReplace(std::string_view gbkFrom, std::string_view gbkTo);
// RenamePath for paths already spelled as they are on disk (their names found with
// ListDirectory, say): no folder is searched for another letter case, so moving many new
// files into one folder does not read that folder once for each.
int RenamePathAsSpelled(std::string_view gbkFrom, std::string_view gbkTo);
// Copies a file's bytes, permission bits and modification time, replacing an existing
// destination file; both must be regular files (OpenFile's rules). False on any failure.
bool CopyFileContents(std::string_view gbkFrom, std::string_view gbkTo);
// The same for paths already resolved to how they are spelled on disk.
bool CopyDiskFile(const std::string& diskFrom, const std::string& diskTo);
// Sets access and modification times to now. Returns 0 or the errno value.
int SetTimesToNow(std::string_view gbkPath);
// Gives the owner write permission (the "normal" attributes: not read-only).
bool MakeWritable(std::string_view gbkPath);

}  // namespace platform
