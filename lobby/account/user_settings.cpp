/*
 * Keeps one INI file per account, with the player's options in "set" and the table options in
 * "roomset". FilePath decides where the file lies, and an empty result means there is none to use.
 * Prepare makes sure that a readable file exists, after which the read and write functions work on
 * its path. Two tables tie key names to struct members, and ReadKey and WriteKey do the conversion
 * for both sections. The room password is sealed on its way to the file and opened on its way
 * back.
 */
#include "lobby/account/user_settings.h"

#include <string>

#include "platform/files.h"
#include "utility/crypto/base64.h"
#include "utility/crypto/data_protection.h"
#include "utility/files/ini_file.h"
#include "utility/files/ini_profile.h"
#include "utility/text/gbk_text.h"

namespace UserSettings {
namespace {

constexpr char kSet[] = "set";
constexpr char kRoomSet[] = "roomset";

// One line of the first file. "openmail", "withvip" and "sameip" appear only here: the key tables
// below neither read nor write them.
struct Default {
  const char* section;
  const char* key;
  const char* value;
};

// The file a first sign-in writes, in this order.
constexpr Default kDefaults[] = {
    {kSet, "openmail", "0"},    {kSet, "sound", "1"},         {kSet, "music", "0"},
    {kSet, "volume", "50"},     {kSet, "watch", "0"},         {kSet, "fee", "0"},
    {kSet, "autosave", "1"},    {kSet, "savepath", ""},       {kSet, "cutpath", ""},
    {kRoomSet, "withvip", "0"}, {kRoomSet, "psd", "0"},       {kRoomSet, "flagnet", "0"},
    {kRoomSet, "password", ""}, {kRoomSet, "net", "0"},       {kRoomSet, "flaggold", "0"},
    {kRoomSet, "gold", "0"},    {kRoomSet, "flagscore", "0"}, {kRoomSet, "score", "0"},
    {kRoomSet, "sameip", "1"},  {kRoomSet, "invite", "0"},
};

// Writes a section line whenever the section pointer changes, so the text begins "[set]",
// "openmail=0", "sound=1". Pointers are compared, not texts: rows of one section must stand
// together and name the same constant, or its header would appear twice.
std::string DefaultText() {
  std::string text;
  const char* section = nullptr;
  for (const Default& d : kDefaults) {
    if (section != d.section) {
      section = d.section;
      text += std::string("[") + section + "]\r\n";
    }
    text += std::string(d.key) + "=" + d.value + "\r\n";
  }
  return text;
}

// INI text: no control bytes but tab and line ends, the INI reader takes it, and a line
// opens a section.
bool ReadsAsIni(std::string_view path) {
  std::string data;
  if (!platform::ReadWholeFile(path, &data))
    return false;
  // The bytes must be unsigned: as signed values, the GBK bytes from 0x80 up would be negative,
  // fall below 0x20 and make a good file look broken.
  for (unsigned char c : data)
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
      return false;
  CIniFile ini(path);
  if (!ini.ReadFile())
    return false;
  for (size_t line = 0; line < data.size(); line = data.find('\n', line) + 1) {
    const size_t text = data.find_first_not_of(" \t", line);
    if (text != std::string::npos && data[text] == '[')
      return true;
    // Without this stop the last line would give npos + 1, which is 0, and the search would start
    // over for ever.
    if (data.find('\n', line) == std::string::npos)
      break;
  }
  return false;
}

// One key of a section: a flag, an integer or a text member of the options.
template <class Options>
struct Key {
  // Each row sets exactly one of the three member pointers. ReadKey and WriteKey test the flag,
  // then the number, and otherwise use the text, so a row with none would follow a null member
  // pointer.
  const char* name;
  bool Options::*flag = nullptr;
  int Options::*number = nullptr;
  std::string Options::*text = nullptr;
};

// Section "set" by SettingKey.
const Key<SetOptions> kSetKeys[] = {
    {.name = "music", .flag = &SetOptions::music},
    {.name = "sound", .flag = &SetOptions::sound},
    {.name = "volume", .number = &SetOptions::volume},
    {.name = "autosave", .flag = &SetOptions::autosave},
    {.name = "watch", .flag = &SetOptions::watch},
    {.name = "savepath", .text = &SetOptions::savePath},
    {.name = "cutpath", .text = &SetOptions::cutPath},
    {.name = "fee", .flag = &SetOptions::fee},
};

// Section "roomset" in the order the table settings save it.
const Key<RoomOptions> kRoomKeys[] = {
    {.name = "psd", .flag = &RoomOptions::psd},
    {.name = "flagnet", .flag = &RoomOptions::flagNet},
    {.name = "password", .text = &RoomOptions::password},
    {.name = "net", .number = &RoomOptions::net},
    {.name = "flaggold", .flag = &RoomOptions::flagGold},
    {.name = "gold", .number = &RoomOptions::gold},
    {.name = "flagscore", .flag = &RoomOptions::flagScore},
    {.name = "score", .number = &RoomOptions::score},
    {.name = "invite", .number = &RoomOptions::invite},
};

// Flags read as on when not 0; a missing key reads 0 or empty.
template <class Options>
void ReadKey(const char* section, const Key<Options>& key, Options& o, std::string_view path) {
  if (key.flag)
    o.*key.flag = IniGetInt(section, key.name, path) != 0;
  else if (key.number)
    o.*key.number = IniGetInt(section, key.name, path);
  else
    o.*key.text = IniGetString(section, key.name, path);
}

template <class Options>
bool WriteKey(const char* section, const Key<Options>& key, const Options& o,
              std::string_view path) {
  // Flags are stored as "1" or "0", numbers in decimal and texts unchanged.
  const std::string value = key.flag     ? (o.*key.flag ? "1" : "0")
                            : key.number ? std::to_string(o.*key.number)
                                         : o.*key.text;
  return IniWriteString(section, key.name, value, path);
}

// A made folder, or one that is there already.
bool EnsureFolder(const std::string& folder) {
  return platform::IsDirectory(folder) || platform::MakeDirectory(folder);
}

std::string DefaultFolder(std::string_view programFolder, const char* base,
                          std::string_view account) {
  // Base "save" and account "ann" give the program folder plus "save/ann". The program folder must
  // end with '/'. The parent is made first, because the account's folder lies in it.
  const std::string parent = std::string(programFolder) + base;
  const std::string folder = parent + "/" + std::string(account);
  EnsureFolder(parent);
  EnsureFolder(folder);
  return folder;
}

// Undoes the sealing in WriteRoomOptions: Base64 text to sealed bytes to the plain password. An
// empty text means no password and is never sealed.
std::string OpenPassword(const std::string& stored) {
  if (stored.empty())
    return stored;
  std::string plain;
  switch (UnprotectData(Base64Decode(stored), &plain)) {
    case Protection::kDone:
      return plain;
    case Protection::kNoLibrary:
      return std::string();  // sealed, maybe: not to be taken for the password itself
    case Protection::kFailed:
      break;
  }
  return stored;  // written before passwords were sealed
}

}  // namespace

std::string FilePath(std::string_view programFolder, std::string_view account) {
  // The account becomes a file name, so it must be a single plain path component; otherwise the
  // empty path tells callers to do nothing.
  if (!Utility::IsPlainPathComponent(account))
    return std::string();
  return std::string(programFolder) + kFolder + "/" + std::string(account) + ".ini";
}

// A file that reads as INI is left untouched. One that does not is renamed with the backup suffix
// before the defaults are written, and if the renaming fails nothing is written, so the old data
// is not overwritten.
Prepared Prepare(std::string_view programFolder, std::string_view account) {
  const std::string path = FilePath(programFolder, account);
  if (path.empty() || !EnsureFolder(std::string(programFolder) + kFolder))
    return Prepared::kFailed;
  Prepared result = Prepared::kCreated;
  if (platform::PathExists(path)) {
    if (ReadsAsIni(path))
      return Prepared::kFound;
    // The player's data: kept beside, never thrown away.
    if (platform::RenamePath(path, path + kBackupSuffix) != 0)
      return Prepared::kFailed;
    result = Prepared::kRecovered;
  }
  return platform::WriteWholeFile(path, DefaultText()) ? result : Prepared::kFailed;
}

// Every member in the table is taken from the file, so the values in kDefaults do not step in for
// a missing key: a file without "volume" gives 0, not 50.
SetOptions ReadSetOptions(std::string_view path) {
  SetOptions o;
  for (const Key<SetOptions>& key : kSetKeys)
    ReadKey(kSet, key, o, path);
  return o;
}

bool WriteSetting(std::string_view path, SettingKey key, const SetOptions& o) {
  // The key is used as the table index without a check, so kSetKeys must keep the order of
  // SettingKey.
  return WriteKey(kSet, kSetKeys[key], o, path);
}

Folders LoadFolders(std::string_view programFolder, std::string_view account) {
  Folders folders;
  const std::string path = FilePath(programFolder, account);
  if (path.empty())
    return folders;
  const SetOptions stored = ReadSetOptions(path);
  // Keeps a stored folder only if it is an absolute path to an existing directory. Otherwise the
  // default folder is made and written to the file at once, so the next read finds it.
  auto keepOrDefault = [&](SettingKey key, const std::string& value, const char* base) {
    if (!value.empty() && value.front() == '/' && platform::IsDirectory(value))
      return value;
    std::string folder = DefaultFolder(programFolder, base, account);
    IniWriteString(kSet, kSetKeys[key].name, folder, path);
    return folder;
  };
  folders.savePath = keepOrDefault(kSavePath, stored.savePath, "save");
  folders.cutPath = keepOrDefault(kCutPath, stored.cutPath, "cut");
  return folders;
}

RoomOptions ReadRoomOptions(std::string_view path) {
  RoomOptions o;
  for (const Key<RoomOptions>& key : kRoomKeys)
    ReadKey(kRoomSet, key, o, path);
  // Replaces the stored form, so callers only see the opened password, or an empty one when the
  // protection library is missing.
  o.password = OpenPassword(o.password);
  return o;
}

bool WriteRoomOptions(std::string_view path, const RoomOptions& options) {
  // Works on a copy, so the caller's options keep the plain password. Sealing comes before the
  // first write: if it fails, the section stays as it was and the password is not stored in plain
  // form.
  RoomOptions stored = options;
  if (!options.password.empty()) {
    std::string sealed;
    if (ProtectData(options.password, &sealed) != Protection::kDone)
      return false;
    stored.password = Base64Encode(sealed);
  }
  // WriteKey stands before `ok` in the loop's test, so after one failed key the rest are still
  // written and the result is false.
  bool ok = true;
  for (const Key<RoomOptions>& key : kRoomKeys)
    ok = WriteKey(kRoomSet, key, stored, path) && ok;
  return ok;
}

}  // namespace UserSettings
