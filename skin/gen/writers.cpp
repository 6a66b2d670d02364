// The skin generator's file writers.
#include "skin/gen/writers.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/gfx/picture_file.h"

namespace skin_gen {

namespace fs = std::filesystem;

// Turns surfaces and table rows into files. PNG pictures go straight to the platform's encoder;
// the other writers build the whole content in memory and save it in one go. WriteIcon encodes a
// PNG in memory and hands it to WriteIconFile, which lays out the header with PutLe, low byte
// first: 22 in four bytes becomes 16 00 00 00 in hex. PutLe takes at most four bytes, the width of
// its value. WriteIniFiles groups its rows by file, then by section, before it writes.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += char((value >> (8 * i)) & 0xFF);
}

bool WritePng(const Surface& s, const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  return platform::WritePngFile(path.string(), s);
}

bool WriteBmp(const Surface& s, const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // Each row is padded to a multiple of four: 210 pixels take 630 bytes, rounded up to 632.
  const uint32_t stride = (uint32_t(s.Width()) * 3 + 3) & ~3u;
  const uint32_t pixels = stride * uint32_t(s.Height());
  // 14 bytes of file header and 40 of picture header. Starting from zeros leaves the fields not
  // set below at 0, among them the compression, where 0 means none.
  std::string out(54, '\0');
  auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
  };
  out[0] = 'B', out[1] = 'M';
  put(2, 54 + pixels, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32_t(s.Width()), 4);
  put(22, uint32_t(s.Height()), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, pixels, 4);
  // The positive height in the header tells readers that the bottom row comes first.
  for (int y = s.Height() - 1; y >= 0; --y) {
    std::string line(stride, '\0');
    for (int x = 0; x < s.Width(); ++x) {
      const uint32_t argb = s.PixelAt(x, y);
      line[size_t(x) * 3] = char(argb & 0xFF);
      line[size_t(x) * 3 + 1] = char((argb >> 8) & 0xFF);
      line[size_t(x) * 3 + 2] = char((argb >> 16) & 0xFF);
    }
    out += line;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out;
  return bool(file);
}

bool WriteIcon(const Surface& s, const fs::path& path) {
  char* bytes = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&bytes, &size);
  const bool encoded = stream && platform::WritePngStream(stream, s);
  if (stream)
    std::fclose(stream);
  // The buffer and size can be relied on only once the stream is flushed or closed, so the copy
  // follows fclose. It takes the size because a PNG holds zero bytes.
  const std::string png = encoded ? std::string(bytes, size) : std::string();
  std::free(bytes);
  return encoded && WriteIconFile(path, 1, s.Width(), s.Height(), 1, 32, png);
}

bool WriteIconFile(const fs::path& path, int type, int width, int height, int field1, int field2,
                   const std::string& image) {
  std::string file;
  PutLe(file, 0, 2);
  PutLe(file, uint32_t(type), 2);
  PutLe(file, 1, 2);
  file += char(width & 0xFF);
  file += char(height & 0xFF);
  file += '\0';  // colours
  file += '\0';
  PutLe(file, uint32_t(field1), 2);
  PutLe(file, uint32_t(field2), 2);
  PutLe(file, uint32_t(image.size()), 4);
  // The picture starts right after the 6-byte directory and its single 16-byte entry.
  PutLe(file, 6 + 16, 4);
  file += image;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << file;
  return bool(out);
}

bool WriteIniFiles(const fs::path& root, const std::vector<const IniRow*>& rows) {
  std::map<std::string, std::vector<const IniRow*>> files;
  std::vector<std::string> order;
  for (const IniRow* row : rows) {
    // This must come before the insertion below, after which count would find the path. The list
    // keeps the first-seen order, which the sorted map loses.
    if (!files.count(row->path))
      order.push_back(row->path);
    files[row->path].push_back(row);
  }
  for (const std::string& file : order) {
    // A section is written once, with every row a table gives it, wherever the row stands:
    // a reader takes only the first of two sections of one name.
    std::vector<std::string> sections;
    std::map<std::string, std::string> body;
    for (const IniRow* row : files[file]) {
      if (!body.count(row->section))
        sections.push_back(row->section);
      body[row->section] += std::string(row->key) + "=" + row->value + "\r\n";
    }
    std::string text;
    for (const std::string& section : sections) {
      if (!text.empty())
        text += "\r\n";
      text += "[" + section + "]\r\n" + body[section];
    }
    fs::create_directories((root / file).parent_path());
    std::ofstream out(root / file, std::ios::binary | std::ios::trunc);
    out << text;
    // The first failed file ends the run: files already written stay, later ones are not tried.
    if (!out)
      return false;
  }
  return true;
}

}  // namespace skin_gen
