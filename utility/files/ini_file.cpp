/*
 * Holds an INI document as an ordered list of sections, each with parallel lists of entry names
 * and values plus its comments. ReadFile feeds parsed lines through the same AddSection and
 * SetValue that callers use, and WriteFile rebuilds the text from the lists, so edits reach the
 * disk only when WriteFile runs. Calls by name first turn the name into a position through the
 * folded-name indexes, with -1 for a miss, which the calls by position reject. Those indexes must
 * match the lists: additions append to both, and removals rebuild the index.
 */
#include "utility/files/ini_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "utility/text/gbk_text.h"

namespace {

std::string TrimSpaces(std::string_view s) {
  // Only the space character is trimmed, so a tab beside a name or value stays part of it.
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  return std::string(s);
}

// Printable as the C locale's test; bytes above 0x7F count as printable.
bool IsPrintableStart(unsigned char c) {
  return c >= 0x80 || (c >= 0x20 && c < 0x7F);
}

// Gives GetSectionName something that outlives the call to refer to when the section number is out
// of range.
const std::string kEmpty;

}  // namespace

// The process's locale is left alone: making the user's locale global from here would
// change how every later printf and scanf of the program writes and reads numbers (a
// decimal comma in many locales), including the "%f" values of these very files.
CIniFile::CIniFile(std::string_view path) : path_(path) {}

CIniFile::~CIniFile() = default;

void CIniFile::SetPath(std::string_view path) {
  path_ = std::string(path);
}

bool CIniFile::ReadFile() {
  std::string data;
  // Nothing has been changed yet at this point, so a failed read leaves the sections and comments
  // as they were.
  if (!platform::ReadWholeFile(path_, &data, kMaxFileBytes))
    return false;
  // Keys ahead of the first header go to a section with an empty name, which SetValue creates on
  // demand and WriteFile writes as "[]".
  std::string current;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t nl = data.find('\n', pos);
    size_t end = nl == std::string::npos ? data.size() : nl;
    std::string_view line(data.data() + pos, end - pos);
    pos = nl == std::string::npos ? data.size() : nl + 1;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.empty())
      continue;

    unsigned char first = static_cast<unsigned char>(line[0]);
    // Tab is 9 and fails this test, so a tab-indented line ends the parse; sections read before it
    // stay in the object.
    if (!IsPrintableStart(first)) {
      std::printf("Failing on char %d\n", int(first));
      std::fflush(stdout);
      return false;
    }
    // The leftmost of the four marks decides what the line is: "a=b;c" is an entry with the value
    // "b;c", while "a;b=c" is a comment "b=c". A line with none of them is skipped.
    size_t mark = line.find_first_of(";#[=");
    if (mark == std::string_view::npos)
      continue;
    switch (line[mark]) {
      case ';':
      case '#': {
        std::string text(line.substr(mark + 1));
        if (sections_.empty()) {
          headerComments_.push_back(text);
        } else {
          int s = FindSection(current);
          if (s >= 0)
            sections_[size_t(s)].comments.push_back(text);
        }
        break;
      }
      case '=':
        // A repeated key overwrites, so the last value wins at the first one's place: "a=1" then
        // "A=2" leaves one entry "a" holding "2".
        SetValue(current, TrimSpaces(line.substr(0, mark)), TrimSpaces(line.substr(mark + 1)),
                 true);
        break;
      case '[': {
        // Searching from the right lets a name contain a bracket: "[a]b]" names the section "a]b".
        size_t close = line.rfind(']');
        if (close == std::string_view::npos || close < mark)
          break;
        current = std::string(line.substr(mark + 1, close - mark - 1));
        // A repeated header appends another section, but entries are placed by name and therefore
        // join the first section of that name.
        AddSection(current);
        break;
      }
    }
  }
  return !sections_.empty();
}

bool CIniFile::WriteFile() {
  // Text mode of the original platform: "\r\n" line ends.
  std::string out;
  // Comments come out grouped ahead of the entries, wherever they stood in the file that was read,
  // and those read with '#' are written with ';'.
  for (const std::string& c : headerComments_)
    out += ";" + c + "\r\n";
  if (!headerComments_.empty())
    out += "\r\n";
  for (const Section& s : sections_) {
    out += "[" + s.name + "]\r\n";
    for (const std::string& c : s.comments)
      out += ";" + c + "\r\n";
    for (size_t i = 0; i < s.names.size(); ++i)
      out += s.names[i] + "=" + s.values[i] + "\r\n";
    out += "\r\n";
  }
  return platform::WriteWholeFile(path_, out);
}

// Case folding, when asked for, touches ASCII letters only (see GbkEqualsNoCase).
std::string CIniFile::Fold(std::string_view name) const {
  // Index keys and lookups must both pass through here; a name stored unfolded would not be found
  // again.
  return caseInsensitive_ ? Utility::GbkFoldNoCase(name) : std::string(name);
}

void CIniFile::IndexSections() {
  sectionIndex_.clear();
  // Going upwards with try_emplace, which leaves an existing key alone, makes the first of several
  // equal names win.
  for (size_t i = 0; i < sections_.size(); ++i)
    sectionIndex_.try_emplace(Fold(sections_[i].name), int(i));
}

void CIniFile::IndexEntries(Section& section) const {
  section.index.clear();
  for (size_t i = 0; i < section.names.size(); ++i)
    section.index.try_emplace(Fold(section.names[i]), int(i));
}

int CIniFile::FindSection(std::string_view name) const {
  auto found = sectionIndex_.find(Fold(name));
  return found == sectionIndex_.end() ? -1 : found->second;
}

int CIniFile::FindEntry(int section, std::string_view name) const {
  // Accepts the -1 of a failed FindSection, so callers can chain the two lookups and test only the
  // entry.
  if (!ValidSection(section))
    return -1;
  const Section& s = sections_[size_t(section)];
  auto found = s.index.find(Fold(name));
  return found == s.index.end() ? -1 : found->second;
}

int CIniFile::AddSection(std::string_view name) {
  const int added = int(sections_.size());
  // Does not look for an existing section of the name, so a second call with it adds a duplicate.
  sections_.push_back(Section{std::string(name), {}, {}, {}, {}});
  sectionIndex_.try_emplace(Fold(name), added);  // an earlier one of the name stays first
  return added;
}

const std::string& CIniFile::GetSectionName(int section) const {
  return ValidSection(section) ? sections_[size_t(section)].name : kEmpty;
}

int CIniFile::GetEntryCount(std::string_view section) const {
  return GetEntryCount(FindSection(section));
}

int CIniFile::GetEntryCount(int section) const {
  return ValidSection(section) ? int(sections_[size_t(section)].names.size()) : 0;
}

std::string CIniFile::GetEntryName(int section, int entry) const {
  // The count is 0 for an invalid section, so this one test guards both subscripts.
  if (entry < 0 || entry >= GetEntryCount(section))
    return std::string();
  return sections_[size_t(section)].names[size_t(entry)];
}

std::string CIniFile::GetEntryName(std::string_view section, int entry) const {
  return GetEntryName(FindSection(section), entry);
}

std::string CIniFile::GetValue(std::string_view section, std::string_view entry,
                               std::string_view defaultValue) const {
  int s = FindSection(section);
  int e = FindEntry(s, entry);
  // The default stands in for a missing entry only; an entry that exists with an empty value
  // returns the empty text.
  if (e < 0)
    return std::string(defaultValue);
  return sections_[size_t(s)].values[size_t(e)];
}

std::string CIniFile::GetValue(int section, int entry) const {
  if (entry < 0 || entry >= GetEntryCount(section))
    return std::string();
  return sections_[size_t(section)].values[size_t(entry)];
}

// The default travels as text through GetValue. A value that is present but not numeric gives 0
// rather than the default, and "12px" gives 12.
int CIniFile::GetValueI(std::string_view section, std::string_view entry, int defaultValue) const {
  char text[32];
  std::snprintf(text, sizeof text, "%d", defaultValue);
  return std::atoi(GetValue(section, entry, text).c_str());
}

double CIniFile::GetValueF(std::string_view section, std::string_view entry,
                           double defaultValue) const {
  // The widest "%f" output, a sign, 309 digits, the point and six decimals, is 317 characters and
  // fits.
  char text[512];
  std::snprintf(text, sizeof text, "%f", defaultValue);
  return std::atof(GetValue(section, entry, text).c_str());
}

int CIniFile::GetValueV(std::string_view section, std::string_view entry, const char* format,
                        ...) const {
  std::string value = GetValue(section, entry);
  if (value.empty())
    return 0;
  va_list args;
  va_start(args, format);
  int n = std::vsscanf(value.c_str(), format, args);
  va_end(args);
  // A value of blanks alone makes vsscanf return EOF, which is negative; it is reported as no
  // fields.
  return n < 0 ? 0 : n;
}

bool CIniFile::SetValue(std::string_view section, std::string_view entry, std::string_view value,
                        bool create) {
  int s = FindSection(section);
  if (s < 0) {
    if (!create)
      return false;
    s = AddSection(section);
  }
  // Taken only after AddSection, whose push_back may move the sections and leave an earlier
  // reference dangling.
  Section& sec = sections_[size_t(s)];
  int e = FindEntry(s, entry);
  if (e < 0) {
    if (!create)
      return false;
    // Must come before names grows, because its size is then the new entry's position: 2 when two
    // entries exist.
    sec.index.emplace(Fold(entry), int(sec.names.size()));
    sec.names.emplace_back(entry);
    sec.values.emplace_back(value);
    return true;
  }
  sec.values[size_t(e)] = std::string(value);
  return true;
}

bool CIniFile::SetValueI(std::string_view section, std::string_view entry, int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  return SetValue(section, entry, text, true);
}

bool CIniFile::SetValueF(std::string_view section, std::string_view entry, double value) {
  char text[512];
  // Six decimals are kept, so 0.1234567 is stored as "0.123457".
  std::snprintf(text, sizeof text, "%f", value);
  return SetValue(section, entry, text, true);
}

bool CIniFile::SetValueV(std::string_view section, std::string_view entry, const char* format,
                         ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return SetValue(section, entry, text, true);
}

void CIniFile::SetValue(int section, int entry, std::string_view value) {
  if (entry < 0 || entry >= GetEntryCount(section))
    return;
  sections_[size_t(section)].values[size_t(entry)] = std::string(value);
}

bool CIniFile::DeleteValue(std::string_view section, std::string_view entry) {
  int s = FindSection(section);
  int e = FindEntry(s, entry);
  if (e < 0)
    return false;
  Section& sec = sections_[size_t(s)];
  // Names and values are paired by position and must lose the same element. Later entries move
  // down, 2 becoming 1 when 1 goes, hence the rebuilt index.
  sec.names.erase(sec.names.begin() + e);
  sec.values.erase(sec.values.begin() + e);
  IndexEntries(sec);
  return true;
}

bool CIniFile::DeleteSection(std::string_view section) {
  int s = FindSection(section);
  if (s < 0)
    return false;
  sections_.erase(sections_.begin() + s);
  // Besides correcting shifted positions, this makes a later section of the same name reachable by
  // name. Section numbers callers hold from before may now be wrong.
  IndexSections();
  return true;
}

// The path stays. Since ReadFile adds to what is held, calling this first turns a read into a
// reload.
void CIniFile::Erase() {
  sections_.clear();
  sectionIndex_.clear();
  headerComments_.clear();
}

void CIniFile::AddHeaderComment(std::string_view text) {
  headerComments_.emplace_back(text);
}

std::string CIniFile::GetHeaderComment(int index) const {
  if (index < 0 || index >= int(headerComments_.size()))
    return std::string();
  return headerComments_[size_t(index)];
}

bool CIniFile::DeleteHeaderComment(int index) {
  if (index < 0 || index >= int(headerComments_.size()))
    return false;
  // Later comments move down by one, so delete several from the highest index to the lowest.
  headerComments_.erase(headerComments_.begin() + index);
  return true;
}

bool CIniFile::AddSectionComment(int section, std::string_view text) {
  if (!ValidSection(section))
    return false;
  // Stored without the leading ';', which WriteFile adds.
  sections_[size_t(section)].comments.emplace_back(text);
  return true;
}

bool CIniFile::AddSectionComment(std::string_view section, std::string_view text) {
  // Unlike SetValue, an unknown section name is refused, not created.
  return AddSectionComment(FindSection(section), text);
}

std::string CIniFile::GetSectionComment(int section, int index) const {
  if (index < 0 || index >= GetSectionCommentCount(section))
    return std::string();
  return sections_[size_t(section)].comments[size_t(index)];
}

std::string CIniFile::GetSectionComment(std::string_view section, int index) const {
  return GetSectionComment(FindSection(section), index);
}

bool CIniFile::DeleteSectionComment(int section, int index) {
  if (index < 0 || index >= GetSectionCommentCount(section))
    return false;
  auto& comments = sections_[size_t(section)].comments;
  comments.erase(comments.begin() + index);
  return true;
}

bool CIniFile::DeleteSectionComment(std::string_view section, int index) {
  return DeleteSectionComment(FindSection(section), index);
}

bool CIniFile::DeleteSectionComments(int section) {
  if (!ValidSection(section))
    return false;
  // Succeeds for a valid section even when it had no comments.
  sections_[size_t(section)].comments.clear();
  return true;
}

bool CIniFile::DeleteSectionComments(std::string_view section) {
  return DeleteSectionComments(FindSection(section));
}

int CIniFile::GetSectionCommentCount(int section) const {
  return ValidSection(section) ? int(sections_[size_t(section)].comments.size()) : 0;
}

int CIniFile::GetSectionCommentCount(std::string_view section) const {
  return GetSectionCommentCount(FindSection(section));
}
