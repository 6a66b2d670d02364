// "config/versions.dat" in the program folder: the installed version and checksum of every
// module, as an INI text with the sections [VERSIONS] (key = version) and [CHECKSUM]
// (key = checksum). Read and written by the lobby's update client and by the updater.
//
// With the lower-case-keys flag set, keys are lower-cased byte by byte before use: every
// byte from 'A' to 'Z' is lowered, wherever it stands (both programs do the same, so they
// agree on the keys of files the other wrote).
//
// Not thread-safe: one object per use, on one thread.
#pragma once

#include <string>

class VersionsFile {
 public:
  // Remembers `path` and creates its folder (with every missing parent) when missing.
  explicit VersionsFile(const std::string& path);

  void SetLowerCaseKeys(bool on) { lowerCaseKeys_ = on; }
  bool LowerCaseKeys() const { return lowerCaseKeys_; }

  // Writes [CHECKSUM] key = checksum, then [VERSIONS] key = version. False when the file
  // cannot be written or a text would break its line structure.
  bool SetVersion(const std::string& key, const std::string& version, const std::string& checksum);
  // Reads both values of `key`; a missing file, key or value reads as an empty text.
  // Values are cut to 259 bytes. Always true.
  bool GetVersion(const std::string& key, std::string* version, std::string* checksum) const;

  const std::string& Path() const { return path_; }

 private:
  std::string Key(const std::string& key) const;

  std::string path_;
  bool lowerCaseKeys_ = false;
};

// The path of the file in `programFolder` (which ends with '/').
std::string VersionsFilePath(const std::string& programFolder);
// Lowers every byte from 'A' to 'Z' of `text`.
std::string LowerAscii(std::string text);
