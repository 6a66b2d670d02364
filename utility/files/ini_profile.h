// Reading and writing single keys of INI files the way the original platform's
// private-profile functions do, over the platform file layer:
//   - section and key names are compared without regard to ASCII case (a byte of a
//     double-byte GBK character is never folded);
//   - blanks around names and values are trimmed; a value wrapped in a matching pair of
//     '"' or '\'' loses the pair; a line starting with ';' is a comment;
//   - the first matching section and the first matching key in it count;
//   - a missing file, section or key gives the default (empty text, 0, all zeros).
// Safe from any thread; writes are serialised within the process.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/geometry.h"

// A file read once, for a reader that asks it for many keys; the functions below read
// through the same files, kept while they stay unchanged.
class IniProfileReader {
 public:
  struct Index;
  explicit IniProfileReader(std::string_view path);
  ~IniProfileReader();
  // As IniGetString and IniGetInt below.
  std::string GetString(std::string_view section, std::string_view key) const;
  int GetInt(std::string_view section, std::string_view key) const;
  // The whole value; false when missing.
  bool Find(std::string_view section, std::string_view key, std::string* value) const;

 private:
  std::shared_ptr<const Index> index_;
};

// While one lives on a thread, the per-key functions below read each file at most once on
// that thread, young or settled, and do not look at it again: for the build of a window
// that asks a few files for many keys (a file changed meanwhile is seen by the next build).
// Batches may nest; the outermost one's files are kept until it ends.
class IniReadBatch {
 public:
  IniReadBatch();
  ~IniReadBatch();
  IniReadBatch(const IniReadBatch&) = delete;
  IniReadBatch& operator=(const IniReadBatch&) = delete;
};

// The value (at most 1023 bytes), "" when missing.
std::string IniGetString(std::string_view section, std::string_view key, std::string_view path);
// The value read as an integer: an optional '-' and the leading digits; 0 when missing or
// not a number.
int IniGetInt(std::string_view section, std::string_view key, std::string_view path);
// "r,g,b" (at most 63 bytes read) as a colour; 0 unless there are exactly three fields.
platform::ColorRef IniGetColor(std::string_view section, std::string_view key,
                               std::string_view path);
// "x,y,w,h" as the rectangle (x, y, x + w, y + h); all zeros unless exactly four fields.
platform::Rect IniGetRect(std::string_view section, std::string_view key, std::string_view path);
void IniGetRect(std::string_view section, std::string_view key, std::string_view path,
                platform::Rect* rect);
// "x,y" written to `point`, which is first set to (0, 0); unchanged from that unless there
// are exactly two fields.
void IniGetPoint(std::string_view section, std::string_view key, std::string_view path,
                 platform::Point* point);
platform::Point IniReadPoint(std::string_view section, std::string_view key, std::string_view path);

// Stores `value` under the key, creating the file, the section (at the end) and the key (at
// the end of its section) when missing; an existing key keeps its place and spelling. The
// file keeps its line ends (new files get "\r\n"). False when the file cannot be written,
// when it is there but cannot be read (it is then left as it is), or when a name or the
// value would break the line structure (a line break, or '=' / ']' in a name).
bool IniWriteString(std::string_view section, std::string_view key, std::string_view value,
                    std::string_view path);

// The same names inside the namespace Utility, for callers that qualify them.
namespace Utility {
using ::IniGetColor;
using ::IniGetInt;
using ::IniGetPoint;
using ::IniGetRect;
using ::IniGetString;
using ::IniReadPoint;
using ::IniWriteString;
}  // namespace Utility
