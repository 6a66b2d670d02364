/*
 * Finds users, base folders and month and day folders on disk, and sorts file names into kinds.
 * The folder listings share one helper that reads files and folders together, and each caller
 * keeps the half it wants. Nothing is cached, so each listing reads the disk again.
 */
#include "companions/save_folders.h"

#include "utility/files/file_system.h"
#include "utility/files/ini_profile.h"
#include "utility/text/gbk_text.h"
#include "utility/text/text_format.h"

namespace companions {

namespace {

constexpr std::string_view kIniExtension = ".ini";

// Either output may be null; its half then lands in `ignored`. An empty folder path leaves the
// outputs untouched.
void List(const std::string& folder, std::vector<std::string>* files,
          std::vector<std::string>* folders) {
  std::vector<std::string> ignored;
  if (!folder.empty())
    ListDirectory(folder, files ? *files : ignored, folders ? *folders : ignored);
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty())
    return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string UserSettingsPath(const std::string& programFolder, const std::string& user) {
  return programFolder + kUserSettingsFolder + user + std::string(kIniExtension);
}

std::vector<std::string> ListUsers(const std::string& programFolder) {
  std::vector<std::string> users;
  for (const std::string& file : ListFiles(programFolder + kUserSettingsFolder)) {
    // The position where the extension would begin. The min keeps the unsigned subtraction from
    // wrapping for names shorter than ".ini". "bob.INI" has 7 characters, so stem is 3 and the
    // user is "bob"; "a.c" gives 0 and is skipped.
    const size_t stem = file.size() - std::min(file.size(), kIniExtension.size());
    if (stem > 0 && Utility::GbkEqualsNoCase(std::string_view(file).substr(stem), kIniExtension))
      users.push_back(file.substr(0, stem));
  }
  return users;
}

BaseFolders ReadBaseFolders(const std::string& settingsPath) {
  return {IniGetString(kSettingsSection, kSavePathKey, settingsPath),
          IniGetString(kSettingsSection, kCutPathKey, settingsPath)};
}

std::vector<std::string> ListSubFolders(const std::string& folder) {
  std::vector<std::string> folders;
  List(folder, nullptr, &folders);
  return folders;
}

std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> files;
  List(folder, &files, nullptr);
  return files;
}

SaveFileKind KindOfFileName(const std::string& name) {
  // "a.rp" gives two parts, "a.b.rp" three. ".rp" also gives two, the first one empty, and counts
  // as a recording; that is why RenameSaveFile tests for a leading '.' separately.
  const std::vector<std::string> parts = SplitString(name, '.');
  if (parts.size() != 2)
    return SaveFileKind::kNone;
  const std::string& extension = parts[1];
  if (extension == "rp" || extension == "RP")
    return SaveFileKind::kRecording;
  for (const char* picture : {"jpg", "bmp", "png", "JPG", "BMP", "PNG"})
    if (extension == picture)
      return SaveFileKind::kPicture;
  return SaveFileKind::kNone;
}

std::vector<MonthFolder> ListMonths(const std::string& gameFolder) {
  std::vector<MonthFolder> months;
  for (const std::string& month : ListSubFolders(gameFolder)) {
    const std::string path = JoinPath(gameFolder, month);
    // One more listing per month: a game with 12 month folders takes 13 listings in all.
    months.push_back({month, path, ListSubFolders(path)});
  }
  return months;
}

}  // namespace companions
