/*
 * Edits, splits and joins path texts without touching the file system. Separator searches go
 * through ForEachSingleByte, which hides double-byte characters from its visitor, so a 0x5C inside
 * a Chinese character is not found as a backslash. CombinePath uses the same walk to move leading
 * components of the relative text into the base one at a time.
 */
#include "utility/text/path_text.h"

#include "platform/files.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Looking at single bytes from the end is sound here, because the second byte of a GBK character
// is 0x40 or higher and cannot be a blank.
void TrimEnd(std::string& path) {
  while (!path.empty() && IsBlank(path.back()))
    path.pop_back();
}

// Positions of single-byte characters only: the trail byte of a double-byte character is
// skipped. Calls visit(position, byte).
template <class Visit>
void ForEachSingleByte(std::string_view text, Visit visit) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (platform::IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    visit(i, text[i]);
  }
}

size_t FindLast(std::string_view text, char wanted) {
  size_t last = std::string_view::npos;
  ForEachSingleByte(text, [&](size_t i, char c) {
    if (c == wanted)
      last = i;
  });
  return last;
}

size_t FindFirstOf(std::string_view text, char a, char b) {
  size_t first = std::string_view::npos;
  ForEachSingleByte(text, [&](size_t i, char c) {
    if (first == std::string_view::npos && (c == a || c == b))
      first = i;
  });
  return first;
}

bool EndsWithSingleByte(std::string_view text, char wanted) {
  // The empty test is essential: size() - 1 would wrap to npos, which is also FindLast's "not
  // found", and an empty text would seem to end with the character.
  return !text.empty() && FindLast(text, wanted) == text.size() - 1;
}

std::string Replace(std::string_view text, char from, char to) {
  std::string out(text);
  ForEachSingleByte(text, [&](size_t i, char c) {
    // The walk reads the unchanged original while the copy is written; both have the same length,
    // so positions agree.
    if (c == from)
      out[i] = to;
  });
  return out;
}

}  // namespace

void AppendSlash(std::string& path) {
  TrimEnd(path);
  // An empty or blank path becomes "/".
  if (!EndsWithSingleByte(path, '/'))
    path += '/';
}

void RemoveTrailingSlash(std::string& path) {
  TrimEnd(path);
  // Only one separator goes: "a//" becomes "a/", and "/" becomes empty.
  if (EndsWithSingleByte(path, '/'))
    path.pop_back();
}

void AppendBackslash(std::string& path) {
  TrimEnd(path);
  if (!EndsWithSingleByte(path, '\\'))
    path += '\\';
}

void RemoveTrailingBackslash(std::string& path) {
  TrimEnd(path);
  if (EndsWithSingleByte(path, '\\'))
    path.pop_back();
}

std::string GetDirectoryPart(std::string_view path) {
  size_t pos = FindLast(path, '\\');
  if (pos == std::string_view::npos)
    pos = FindLast(path, '/');
  return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string GetFileNamePart(std::string_view path) {
  size_t pos = FindLast(path, '\\');
  // A slash counts only if there is no backslash at all, so "a\b/c" gives "b/c".
  if (pos == std::string_view::npos)
    pos = FindLast(path, '/');
  return pos == std::string_view::npos ? std::string(path) : std::string(path.substr(pos + 1));
}

std::string ToForwardSlashes(std::string_view path) {
  return platform::BackslashesToSlashes(path);
}

std::string ToBackslashes(std::string_view path) {
  return Replace(path, '/', '\\');
}

bool IsDotName(std::string_view name) {
  return name == ".";
}

bool IsDotDotName(std::string_view name) {
  return name == "..";
}

std::string CombinePath(std::string_view relative, std::string_view base) {
  if (relative.size() >= 2 && relative[1] == ':')
    return std::string(relative);
  bool backslash = FindLast(relative, '\\') != std::string_view::npos ||
                   FindLast(base, '\\') != std::string_view::npos;
  char sep = backslash ? '\\' : '/';

  std::string drive;
  std::string folder(base);
  if (folder.size() >= 2 && folder[1] == ':' &&
      ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'))) {
    // The drive is set aside so that ".." cannot remove it; it is put back in front at the end.
    drive = folder.substr(0, 2);
    folder.erase(0, 2);
  }
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
    folder += sep;

  std::string rest(relative);
  // For "..\c\x.txt" on "D:\a\b" the folder starts as "\a\b\", ".." shortens it to "\a\", "c"
  // makes it "\a\c\", and the result is "D:\a\c\x.txt". Once the folder is empty the rest is kept
  // as it stands: "../../x" on "a" gives "../x".
  while (!folder.empty()) {
    size_t cut = FindFirstOf(rest, '\\', '/');
    if (cut == std::string::npos)
      break;
    std::string component = rest.substr(0, cut);
    rest.erase(0, cut + 1);
    if (component == "..") {
      // Drop the last folder of the base, which ends with a separator.
      std::string_view inner(folder.data(), folder.size() - 1);
      size_t lastSep = std::string_view::npos;
      ForEachSingleByte(inner, [&](size_t i, char c) {
        if (c == '\\' || c == '/')
          lastSep = i;
      });
      std::string_view last = lastSep == std::string_view::npos ? inner : inner.substr(lastSep + 1);
      if (last == "..") {
        // A base that already climbs cannot be shortened, so it climbs one level more: "../"
        // becomes "../../".
        folder += "..";
        folder += sep;
      } else if (!last.empty()) {
        folder.erase(lastSep == std::string_view::npos ? 0 : lastSep + 1);
      }  // a bare root stays: above the root is the root
    } else if (component == ".") {
      continue;
    } else if (component.empty()) {
      // A separator at the start of the relative text means the root of the base's drive: "\x" on
      // "D:\a" gives "D:\x".
      folder = std::string(1, sep);
      break;
    } else {
      folder += component;
      folder += sep;
      // The first ordinary name ends the folding; later components stay in rest and are appended
      // unchanged.
      break;
    }
  }

  std::string result = drive + folder + rest;
  return sep == '\\' ? ToBackslashes(result) : ToForwardSlashes(result);
}
