// The file functions the zip reader opens archives with: positioned reads through one
// window of the file kept in memory, so that the reader's many small reads and seeks (the
// search for the directory at the file's end walks back a kilobyte at a time) cost a
// system call only when they leave the window. Read-only: an archive is never written.
#pragma once

extern "C" {
#include <ioapi.h>
}

namespace Utility {

// Fills `io` for unzOpen2_64; the path it is given is the file's name on disk.
void FillWindowedZipFileIo(zlib_filefunc64_def* io);

}  // namespace Utility
