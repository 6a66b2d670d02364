// libjpeg, loaded when the first JPEG picture is read or written rather than with the
// program: the login panel shows none, so a start need not map and relocate it.
//
// Only the JPEG reader and writer (picture_file.cpp) use it. The functions keep libjpeg's
// own types and signatures; the library, once loaded, stays for the life of the process.
// When it cannot be had, the standard error says so once and no JPEG picture is read or
// written (as with a damaged file).
//
// Any thread.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace platform::decoders {

struct JpegLibrary {
  decltype(&jpeg_std_error) stdError = nullptr;
  decltype(&jpeg_CreateDecompress) createDecompress = nullptr;
  decltype(&jpeg_destroy_decompress) destroyDecompress = nullptr;
  decltype(&jpeg_mem_src) memSrc = nullptr;
  decltype(&jpeg_read_header) readHeader = nullptr;
  decltype(&jpeg_start_decompress) startDecompress = nullptr;
  decltype(&jpeg_read_scanlines) readScanlines = nullptr;
  decltype(&jpeg_finish_decompress) finishDecompress = nullptr;
  decltype(&jpeg_CreateCompress) createCompress = nullptr;
  decltype(&jpeg_destroy_compress) destroyCompress = nullptr;
  decltype(&jpeg_stdio_dest) stdioDest = nullptr;
  decltype(&jpeg_set_defaults) setDefaults = nullptr;
  decltype(&jpeg_set_quality) setQuality = nullptr;
  decltype(&jpeg_start_compress) startCompress = nullptr;
  decltype(&jpeg_write_scanlines) writeScanlines = nullptr;
  decltype(&jpeg_finish_compress) finishCompress = nullptr;
};

// The loaded library, loading it on the first call; null when it or one of the functions
// above cannot be had.
const JpegLibrary* LoadJpegLibrary();

// Has the first load open `soname` instead (a test's missing library); no effect once
// loaded.
void SetJpegLibraryNameForTesting(const char* soname);

}  // namespace platform::decoders
