/*
 * Keeps the version and checksum of each module in two sections of one INI file. SetVersion and
 * GetVersion both pass the key through Key, so the lower-case flag must be set before either is
 * called. Nothing is cached here: each call goes to the INI functions with the stored path.
 */
#include "update/shared/versions_file.h"

#include "utility/files/file_system.h"
#include "utility/files/ini_profile.h"
#include "utility/text/path_text.h"

namespace {

constexpr size_t kValueLimit = 259;  // what the original 260-byte buffers hold

std::string Cut(std::string value) {
  if (value.size() > kValueLimit)
    value.resize(kValueLimit);
  return value;
}

}  // namespace

std::string VersionsFilePath(const std::string& programFolder) {
  return programFolder + "config/versions.dat";
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  }
  return text;
}

VersionsFile::VersionsFile(const std::string& path) : path_(path) {
  const std::string folder = GetDirectoryPart(path);
  // The result is not kept; if the folder is still missing, SetVersion reports the failed write.
  if (!folder.empty() && !Utility::DirectoryExists(folder))
    Utility::CreateDirectoryTree(folder);
}

std::string VersionsFile::Key(const std::string& key) const {
  return lowerCaseKeys_ ? LowerAscii(key) : key;
}

bool VersionsFile::SetVersion(const std::string& key, const std::string& version,
                              const std::string& checksum) {
  const std::string k = Key(key);
  const bool checksumOk = IniWriteString("CHECKSUM", k, checksum, path_);
  // Written even when the checksum failed, so false can mean that one of the two values was
  // stored.
  const bool versionOk = IniWriteString("VERSIONS", k, version, path_);
  return checksumOk && versionOk;
}

bool VersionsFile::GetVersion(const std::string& key, std::string* version,
                              std::string* checksum) const {
  const std::string k = Key(key);
  *checksum = Cut(IniGetString("CHECKSUM", k, path_));
  *version = Cut(IniGetString("VERSIONS", k, path_));
  return true;
}
