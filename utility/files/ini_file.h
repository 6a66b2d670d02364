// CIniFile: an INI document in memory: parse a whole file, query and change sections,
// entries and comments, write it back. Names are compared without regard to ASCII case
// and keep the spelling under which they were first added. Lines beginning with a byte
// above 0x7F (a GBK character) count as printable. One object is used by one thread at a
// time.
//
// Sections and entries are found through hash indexes of their folded names, so reading
// a file of n keys takes time in proportion to n. Files a package may write are read at
// sign-in: a file above kMaxFileBytes is refused like one that cannot be opened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CIniFile {
 public:
  // Real settings files hold a few kilobytes; this leaves room for any list of keys.
  static constexpr size_t kMaxFileBytes = size_t(16) << 20;

  explicit CIniFile(std::string_view path = std::string_view());
  virtual ~CIniFile();

  void SetPath(std::string_view path);
  const std::string& Path() const { return path_; }

  // Adds what the file holds to the object; true when the object then holds a section.
  // A line that starts with a control character stops the parse with false after printing
  // "Failing on char %d\n" to the standard output.
  bool ReadFile();
  // Replaces the file with the object; false when the file cannot be written.
  bool WriteFile();

  int FindSection(std::string_view name) const;
  int FindEntry(int section, std::string_view name) const;
  int AddSection(std::string_view name);
  int GetSectionCount() const { return int(sections_.size()); }
  const std::string& GetSectionName(int section) const;

  int GetEntryCount(std::string_view section) const;
  int GetEntryCount(int section) const;
  std::string GetEntryName(int section, int entry) const;
  std::string GetEntryName(std::string_view section, int entry) const;

  std::string GetValue(std::string_view section, std::string_view entry,
                       std::string_view defaultValue = std::string_view()) const;
  std::string GetValue(int section, int entry) const;
  int GetValueI(std::string_view section, std::string_view entry, int defaultValue = 0) const;
  double GetValueF(std::string_view section, std::string_view entry,
                   double defaultValue = 0.0) const;
  // sscanf of the value with `format` into up to 16 pointers; the number of fields
  // converted, 0 when the entry is missing or empty.
  int GetValueV(std::string_view section, std::string_view entry, const char* format, ...) const
      __attribute__((format(scanf, 4, 5)));

  bool SetValue(std::string_view section, std::string_view entry, std::string_view value,
                bool create = true);
  bool SetValueI(std::string_view section, std::string_view entry, int value);
  bool SetValueF(std::string_view section, std::string_view entry, double value);
  // printf of `format` into a 2048-byte buffer (longer texts are cut), stored with create.
  bool SetValueV(std::string_view section, std::string_view entry, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  void SetValue(int section, int entry, std::string_view value);

  bool DeleteValue(std::string_view section, std::string_view entry);
  bool DeleteSection(std::string_view section);
  void Erase();

  void AddHeaderComment(std::string_view text);
  std::string GetHeaderComment(int index) const;
  bool DeleteHeaderComment(int index);
  int GetHeaderCommentCount() const { return int(headerComments_.size()); }

  bool AddSectionComment(int section, std::string_view text);
  bool AddSectionComment(std::string_view section, std::string_view text);
  std::string GetSectionComment(int section, int index) const;
  std::string GetSectionComment(std::string_view section, int index) const;
  bool DeleteSectionComment(int section, int index);
  bool DeleteSectionComment(std::string_view section, int index);
  bool DeleteSectionComments(int section);
  bool DeleteSectionComments(std::string_view section);
  int GetSectionCommentCount(int section) const;
  int GetSectionCommentCount(std::string_view section) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::string> names;
    std::vector<std::string> values;
    std::vector<std::string> comments;
    // Folded entry name -> index of the first entry of that name.
    std::unordered_map<std::string, int> index;
  };
  bool ValidSection(int section) const { return section >= 0 && section < int(sections_.size()); }
  std::string Fold(std::string_view name) const;
  // Rebuilt after a removal shifts the indexes.
  void IndexSections();
  void IndexEntries(Section& section) const;

  std::string path_;
  const bool caseInsensitive_ = true;
  std::vector<Section> sections_;
  // Folded section name -> index of the first section of that name.
  std::unordered_map<std::string, int> sectionIndex_;
  std::vector<std::string> headerComments_;
};

// The same names inside the namespace Utility, for callers that qualify them.
namespace Utility {
using ::CIniFile;
}  // namespace Utility
