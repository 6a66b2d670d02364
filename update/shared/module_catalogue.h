// The module catalogue ("versioncombine.xml" inside "versioncombine.zip" in the program
// folder) and its records: each module with its versions, checksums, required modules and
// update state, compared with the installed versions of "config/versions.dat".
//
// The catalogue comes from a downloaded package: a module whose key is not one plain path
// component, or whose local, net or temporary folder is not a relative path inside the
// program folder (absolute, a drive, a ".." component), is left out of it with a log line.
//
// Not thread-safe: one owner thread.
#pragma once

#include <map>
#include <string>
#include <vector>

class VersionsFile;

struct VersionPair {
  std::string version;
  std::string checksum;
};

// A part's result when it received none because it needed no update.
constexpr int kResultNone = 3;

struct ModuleInfo {
  std::string key, name, type, desc, localpath, netpath, temppath;
  bool needsUpdate = false;
  bool resultReceived = false;
  int result = kResultNone;
  std::string resultText;
  std::string version;
  std::string checksum;
  std::vector<VersionPair> compatible;  // kept with the module; nothing uses them
  std::vector<ModuleInfo> required;     // required modules (none of their own)
  bool lowerCaseKeys = false;

  // Marks every part (the module, then each required module) that needs an update: all
  // of them with `force`, else those whose installed checksum differs from the catalogue's.
  void CompareWith(const VersionsFile& installed, bool force);

  // Whether a part that needs an update answers to `key` (the module: `key` begins with
  // its key; a required module: its key begins with `key`).
  bool Contains(const std::string& key) const;
  // Records a result in the part it belongs to (the module when its key begins with `key`,
  // else the first required module whose key does); null when none does.
  ModuleInfo* RecordResult(const std::string& key, int result, const std::string& text);
  // The part whose version a result for `key` writes: the module when `key` is its key,
  // else the first required module with that key (case aside with lowerCaseKeys); null
  // when none.
  const ModuleInfo* PartForVersion(const std::string& key) const;

  // Parts that need an update / of those, the ones without a result yet.
  int PartsNeedingUpdate() const;
  int PendingParts() const;
};

// Whether text `a` matches key `b`: `a` is not empty and begins with `b` (without regard to
// ASCII case when `ignoreCase`).
bool KeyMatches(const std::string& a, const std::string& b, bool ignoreCase);

class ModuleCatalogue {
 public:
  // With the flag set, modules are filed and found under their lower-cased keys.
  void SetLowerCaseKeys(bool on) { lowerCaseKeys_ = on; }
  bool LowerCaseKeys() const { return lowerCaseKeys_; }

  // Loads the catalogue out of the zip at `zipPath`. A missing zip, entry or text keeps
  // the earlier content; a text that does not parse, or nests elements deeper than
  // Utility::kMaxXmlDepth, leaves the catalogue empty; a
  // non-element among the modules ends the reading with false, keeping what came before.
  bool Load(const std::string& zipPath);
  // Parses the XML text itself (GBK).
  bool LoadText(const std::string& xml);

  const ModuleInfo* Find(const std::string& key) const;
  size_t Size() const { return modules_.size(); }

 private:
  std::map<std::string, ModuleInfo> modules_;
  bool lowerCaseKeys_ = false;
};
