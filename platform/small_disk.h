// A folder that behaves as a small disk, for the tests of what the programs do when a disk
// fills up. Files opened for writing below it through OpenFile share its room: a write
// beyond the room stores what still fits and fails with ENOSPC, as on a full disk. The room
// is measured against the sizes of the files below the folder at each write, so removing a
// file gives its room back. Nothing else of the file layer changes.
//
// Any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Makes `diskFolder` (as it is spelled on disk; it must exist) a disk of `roomBytes`;
// replaces an earlier one.
void SetSmallDiskForTesting(std::string_view diskFolder, int64_t roomBytes);
// The folder is an ordinary one again (files opened before keep their room).
void ClearSmallDiskForTesting();

namespace files_internal {
// OpenFile's: a stream on `fd` that counts against the small disk when `diskPath` lies on
// it and `mode` writes; null otherwise (the caller then opens the plain stream).
FILE* OpenOnSmallDisk(int fd, const std::string& diskPath, const char* mode);
}  // namespace files_internal

}  // namespace platform
