// The skin generator's file writers: pictures as PNG, 24-bit bitmaps and icon files, and
// the INI files of the skin set. Each creates the folders its file needs and returns false
// when it cannot write the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "skin/gen/shapes.h"

namespace skin_gen {

// Pictures are written with the platform's own PNG writer, as straight-alpha RGBA.
bool WritePng(const Surface& s, const std::filesystem::path& path);
// A 24-bit BMP, bottom-up rows padded to four bytes.
bool WriteBmp(const Surface& s, const std::filesystem::path& path);
// An icon file of one 32-bit picture stored as PNG.
bool WriteIcon(const Surface& s, const std::filesystem::path& path);
// An icon (type 1) or cursor (type 2) file of one picture: the directory, its one entry
// (sides of 256 written as 0) and the picture's bytes.
bool WriteIconFile(const std::filesystem::path& path, int type, int width, int height, int field1,
                   int field2, const std::string& image);
// Appends `value` to `out` as `bytes` little-endian bytes.
void PutLe(std::string& out, uint32_t value, int bytes);
// Writes the INI files of `rows`, each file with its rows in the order given. A section is
// written once, with every row given for it, wherever the row stands.
bool WriteIniFiles(const std::filesystem::path& root, const std::vector<const IniRow*>& rows);

}  // namespace skin_gen
