#include "utility/files/ini_profile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "utility/files/ini_file.h"
#include "utility/text/gbk_text.h"
#include "utility/text/text_format.h"

namespace {

constexpr size_t kStringBuffer = 1024;  // the text read of a value, terminator included
constexpr size_t kFieldBuffer = 64;     // the text read of a composite value

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// One line of the file as the profile reader sees it.
struct Line {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed, quotes not yet stripped
};

Line ParseLine(std::string_view raw) {
  Line line;
  std::string_view text = TrimBlanks(raw);
  if (text.empty() || text[0] == ';')
    return line;
  if (text[0] == '[') {
    size_t close = text.rfind(']');
    if (close == std::string_view::npos)
      return line;
    line.kind = Line::kSection;
    line.name = TrimBlanks(text.substr(1, close - 1));
    return line;
  }
  line.kind = Line::kKey;
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) {
    line.name = text;  // a key without a value
  } else {
    line.name = TrimBlanks(text.substr(0, eq));
    line.value = TrimBlanks(text.substr(eq + 1));
  }
  return line;
}

// Splits the file into lines without their line ends; `crlf` tells whether it used "\r\n".
std::vector<std::string_view> SplitLines(std::string_view data, bool* crlf = nullptr) {
  if (data.size() >= 3 && data.substr(0, 3) == "\xEF\xBB\xBF")
    data.remove_prefix(3);
  if (crlf)
    *crlf = data.find("\r\n") != std::string_view::npos || data.empty();
  std::vector<std::string_view> lines;
  while (!data.empty()) {
    size_t nl = data.find('\n');
    std::string_view line = nl == std::string_view::npos ? data : data.substr(0, nl);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos)
      break;
    data.remove_prefix(nl + 1);
  }
  return lines;
}

}  // namespace

// A file's sections as the profile reader sees them: the first section of each name, in it
// the first value of each key (quotes stripped), all names folded.
struct IniProfileReader::Index {
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;
  size_t bytes = 0;  // about what the index holds in memory
};

namespace {

// Bookkeeping of a map entry beyond its texts.
constexpr size_t kEntryOverhead = 64;
// The most the parsed files kept for later reads may hold together.
constexpr size_t kMaxCachedBytes = size_t(32) << 20;

std::shared_ptr<const IniProfileReader::Index> ParseProfile(std::string_view data) {
  auto index = std::make_shared<IniProfileReader::Index>();
  std::unordered_map<std::string, std::string>* current = nullptr;
  for (std::string_view raw : SplitLines(data)) {
    Line line = ParseLine(raw);
    if (line.kind == Line::kSection) {
      auto [it, added] = index->sections.try_emplace(Utility::GbkFoldNoCase(line.name));
      current = added ? &it->second : nullptr;  // only the first section of a name counts
      index->bytes += kEntryOverhead + it->first.size();
    } else if (line.kind == Line::kKey && current) {
      std::string_view v = line.value;
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      auto [it, added] = current->try_emplace(Utility::GbkFoldNoCase(line.name), v);
      if (added)
        index->bytes += kEntryOverhead + it->first.size() + it->second.size();
    }
  }
  return index;
}

// Files read through the per-key functions, kept by path while their stamp stays the same:
// a reader asking a file for many keys reads and splits it once. Only a file that has not
// changed for a while is kept, so a change the file system's clock cannot tell apart is
// never missed; the least recently used files go first when the cache is full.
struct CachedProfile {
  platform::FileStamp stamp;
  std::shared_ptr<const IniProfileReader::Index> index;
  uint64_t lastUse = 0;
};
std::mutex g_cacheMutex;
std::unordered_map<std::string, CachedProfile> g_cache;
size_t g_cachedBytes = 0;
uint64_t g_uses = 0;

void ForgetCachedLocked(const std::string& path) {
  auto it = g_cache.find(path);
  if (it == g_cache.end())
    return;
  if (it->second.index)
    g_cachedBytes -= it->second.index->bytes;
  g_cache.erase(it);
}

// The files read on this thread while an IniReadBatch lives (null: the file could not be
// read), and how many batches are open.
using BatchFiles = std::unordered_map<std::string, std::shared_ptr<const IniProfileReader::Index>>;
thread_local std::unique_ptr<BatchFiles> t_batchFiles;
thread_local int t_batches = 0;

std::shared_ptr<const IniProfileReader::Index> LoadProfileOnce(std::string_view path,
                                                               std::string* oneKey);

// The file's index, from the cache when its stamp is unchanged. Null when the file cannot be
// read. A file whose index is more than the cache keeps is remembered as such: with `oneKey`
// given, a later read of it returns null and hands its bytes to `oneKey` unparsed, since a
// scan for one key costs far less than indexing the whole file again.
std::shared_ptr<const IniProfileReader::Index> LoadProfile(std::string_view path,
                                                           std::string* oneKey = nullptr) {
  if (!t_batchFiles)
    return LoadProfileOnce(path, oneKey);
  const std::string key(path);
  auto kept = t_batchFiles->find(key);
  if (kept != t_batchFiles->end())
    return kept->second;
  std::string unparsed;
  std::shared_ptr<const IniProfileReader::Index> index = LoadProfileOnce(path, &unparsed);
  if (!unparsed.empty()) {  // too big to index: scanned for each key, as without a batch
    if (oneKey)
      *oneKey = std::move(unparsed);
    return nullptr;
  }
  (*t_batchFiles)[key] = index;
  return index;
}

std::shared_ptr<const IniProfileReader::Index> LoadProfileOnce(std::string_view path,
                                                               std::string* oneKey) {
  platform::FileStamp stamp;
  if (!platform::ReadFileStamp(path, &stamp))
    return nullptr;
  const std::string key(path);
  bool tooBig = false;
  {
    std::lock_guard<std::mutex> guard(g_cacheMutex);
    auto it = g_cache.find(key);
    if (it != g_cache.end() && it->second.stamp.SameContentAs(stamp)) {
      it->second.lastUse = ++g_uses;
      if (it->second.index)
        return it->second.index;
      tooBig = true;
    }
  }
  std::string data;
  if (!platform::ReadWholeFile(path, &data, CIniFile::kMaxFileBytes))
    return nullptr;
  if (tooBig && oneKey) {
    *oneKey = std::move(data);
    return nullptr;
  }
  std::shared_ptr<const IniProfileReader::Index> index = ParseProfile(data);
  // The stamp was read before the bytes: a change in between gives the next read another
  // stamp, which reads the file again.
  std::lock_guard<std::mutex> guard(g_cacheMutex);
  ForgetCachedLocked(key);
  if (!stamp.settled)
    return index;
  if (index->bytes > kMaxCachedBytes) {
    g_cache[key] = CachedProfile{stamp, nullptr, ++g_uses};  // remembered as too big
    return index;
  }
  while (g_cachedBytes + index->bytes > kMaxCachedBytes && !g_cache.empty()) {
    auto oldest = g_cache.begin();
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse)
        oldest = it;
    ForgetCachedLocked(oldest->first);
  }
  g_cache[key] = CachedProfile{stamp, index, ++g_uses};
  g_cachedBytes += index->bytes;
  return index;
}

bool FindIn(const IniProfileReader::Index& index, std::string_view section, std::string_view key,
            std::string* value) {
  auto s = index.sections.find(Utility::GbkFoldNoCase(section));
  if (s == index.sections.end())
    return false;
  auto k = s->second.find(Utility::GbkFoldNoCase(key));
  if (k == s->second.end())
    return false;
  *value = k->second;
  return true;
}

// One key of a file's text, by the same rules as the index: the first section of the name,
// the first key in it, quotes stripped.
bool ScanForKey(std::string_view data, std::string_view section, std::string_view key,
                std::string* value) {
  bool inSection = false;
  for (std::string_view raw : SplitLines(data)) {
    Line line = ParseLine(raw);
    if (line.kind == Line::kSection) {
      if (inSection)
        return false;  // only the first matching section counts
      inSection = Utility::GbkEqualsNoCase(line.name, section);
    } else if (line.kind == Line::kKey && inSection && Utility::GbkEqualsNoCase(line.name, key)) {
      std::string_view v = line.value;
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      *value = std::string(v);
      return true;
    }
  }
  return false;
}

// The value of one key: through the kept index, or a scan when the file is too big to keep.
bool FindOne(std::string_view section, std::string_view key, std::string_view path,
             std::string* value) {
  std::string unparsed;
  if (std::shared_ptr<const IniProfileReader::Index> index = LoadProfile(path, &unparsed))
    return FindIn(*index, section, key, value);
  return ScanForKey(unparsed, section, key, value);
}

std::vector<std::string> ReadFields(std::string_view section, std::string_view key,
                                    std::string_view path) {
  std::string value;
  FindOne(section, key, path, &value);
  std::vector<std::string> fields;
  SplitString(Utility::CutGbk(value, kFieldBuffer - 1), ',', fields);
  return fields;
}

std::mutex g_writeMutex;

}  // namespace

IniReadBatch::IniReadBatch() {
  if (t_batches++ == 0)
    t_batchFiles = std::make_unique<BatchFiles>();
}

IniReadBatch::~IniReadBatch() {
  if (--t_batches == 0)
    t_batchFiles.reset();
}

IniProfileReader::IniProfileReader(std::string_view path) : index_(LoadProfile(path)) {}

IniProfileReader::~IniProfileReader() = default;

bool IniProfileReader::Find(std::string_view section, std::string_view key,
                            std::string* value) const {
  return index_ && FindIn(*index_, section, key, value);
}

namespace {

std::string StringOf(bool found, const std::string& value) {
  return found ? Utility::CutGbk(value, kStringBuffer - 1) : std::string();
}

int IntOf(bool found, const std::string& value) {
  if (!found)
    return 0;
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+'))
    negative = value[i++] == '-';
  uint32_t result = 0;  // wraps like the 32-bit original
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    result = result * 10 + uint32_t(value[i] - '0');
  return int(negative ? 0u - result : result);
}

}  // namespace

std::string IniProfileReader::GetString(std::string_view section, std::string_view key) const {
  std::string value;
  const bool found = Find(section, key, &value);
  return StringOf(found, value);
}

int IniProfileReader::GetInt(std::string_view section, std::string_view key) const {
  std::string value;
  const bool found = Find(section, key, &value);
  return IntOf(found, value);
}

std::string IniGetString(std::string_view section, std::string_view key, std::string_view path) {
  std::string value;
  const bool found = FindOne(section, key, path, &value);
  return StringOf(found, value);
}

int IniGetInt(std::string_view section, std::string_view key, std::string_view path) {
  std::string value;
  const bool found = FindOne(section, key, path, &value);
  return IntOf(found, value);
}

platform::ColorRef IniGetColor(std::string_view section, std::string_view key,
                               std::string_view path) {
  std::vector<std::string> f = ReadFields(section, key, path);
  if (f.size() != 3)
    return 0;
  return platform::MakeRgb(std::atoi(f[0].c_str()), std::atoi(f[1].c_str()),
                           std::atoi(f[2].c_str()));
}

platform::Rect IniGetRect(std::string_view section, std::string_view key, std::string_view path) {
  platform::Rect rect;
  IniGetRect(section, key, path, &rect);
  return rect;
}

void IniGetRect(std::string_view section, std::string_view key, std::string_view path,
                platform::Rect* rect) {
  *rect = platform::Rect{};
  std::vector<std::string> f = ReadFields(section, key, path);
  if (f.size() != 4)
    return;
  *rect = platform::Rect::FromXYWH(std::atoi(f[0].c_str()), std::atoi(f[1].c_str()),
                                   std::atoi(f[2].c_str()), std::atoi(f[3].c_str()));
}

void IniGetPoint(std::string_view section, std::string_view key, std::string_view path,
                 platform::Point* point) {
  *point = platform::Point{};
  std::vector<std::string> f = ReadFields(section, key, path);
  if (f.size() != 2)
    return;
  point->x = std::atoi(f[0].c_str());
  point->y = std::atoi(f[1].c_str());
}

platform::Point IniReadPoint(std::string_view section, std::string_view key,
                             std::string_view path) {
  platform::Point point;
  IniGetPoint(section, key, path, &point);
  return point;
}

bool IniWriteString(std::string_view section, std::string_view key, std::string_view value,
                    std::string_view path) {
  auto breaksLine = [](std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
  };
  std::string_view cleanSection = TrimBlanks(section);
  std::string_view cleanKey = TrimBlanks(key);
  if (cleanKey.empty() || breaksLine(section) || breaksLine(key) || breaksLine(value) ||
      section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      cleanKey[0] == '[' || cleanKey[0] == ';')
    return false;

  std::lock_guard<std::mutex> guard(g_writeMutex);
  {
    std::lock_guard<std::mutex> cacheGuard(g_cacheMutex);
    ForgetCachedLocked(std::string(path));
  }
  std::string data;
  // A missing file is created; one that is there but cannot be read (or is too big to be
  // a settings file) is left alone rather than replaced by the one entry.
  if (!platform::ReadWholeFile(path, &data, CIniFile::kMaxFileBytes) &&
      platform::StatPath(path).exists)
    return false;
  bool crlf = true;
  std::vector<std::string_view> lines = SplitLines(data, &crlf);
  std::string entry = std::string(cleanKey) + "=" + std::string(value);

  std::vector<std::string> out(lines.begin(), lines.end());
  // Find the first matching section, its key and the end of its entries.
  int sectionLine = -1, keyLine = -1, lastEntry = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    Line line = ParseLine(lines[i]);
    if (line.kind == Line::kSection) {
      if (sectionLine >= 0)
        break;
      if (Utility::GbkEqualsNoCase(line.name, cleanSection))
        sectionLine = lastEntry = int(i);
    } else if (sectionLine >= 0 && line.kind != Line::kOther) {
      lastEntry = int(i);
      if (line.kind == Line::kKey && keyLine < 0 && Utility::GbkEqualsNoCase(line.name, cleanKey)) {
        keyLine = int(i);
        entry = std::string(line.name) + "=" + std::string(value);
      }
    } else if (sectionLine >= 0 && !TrimBlanks(lines[i]).empty()) {
      lastEntry = int(i);  // a comment inside the section
    }
  }
  if (keyLine >= 0) {
    out[size_t(keyLine)] = entry;
  } else if (sectionLine >= 0) {
    out.insert(out.begin() + lastEntry + 1, entry);
  } else {
    out.push_back("[" + std::string(cleanSection) + "]");
    out.push_back(entry);
  }
  const char* eol = crlf ? "\r\n" : "\n";
  std::string text;
  for (const std::string& line : out)
    text += line + eol;
  return platform::WriteWholeFile(path, text);
}
