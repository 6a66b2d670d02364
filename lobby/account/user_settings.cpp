#include "lobby/account/user_settings.h"

#include <string>

#include "platform/files.h"
#include "utility/base64.h"
#include "utility/data_protection.h"
#include "utility/gbk_text.h"
#include "utility/ini_file.h"
#include "utility/ini_profile.h"

namespace UserSettings {
namespace {

constexpr char kSet[] = "set";
constexpr char kRoomSet[] = "roomset";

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

// The keys of section "set" by SettingKey.
constexpr const char* kSetKeys[] = {"music", "sound",    "volume",  "autosave",
                                    "watch", "savepath", "cutpath", "fee"};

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
    if (data.find('\n', line) == std::string::npos)
      break;
  }
  return false;
}

bool Flag(std::string_view section, std::string_view key, std::string_view path) {
  return IniGetInt(section, key, path) != 0;
}

bool WriteFlag(std::string_view section, std::string_view key, bool on, std::string_view path) {
  return IniWriteString(section, key, on ? "1" : "0", path);
}

bool WriteInt(std::string_view section, std::string_view key, int value, std::string_view path) {
  return IniWriteString(section, key, std::to_string(value), path);
}

// A made folder, or one that is there already.
bool EnsureFolder(const std::string& folder) {
  return platform::IsDirectory(folder) || platform::MakeDirectory(folder);
}

std::string DefaultFolder(std::string_view programFolder, const char* base,
                          std::string_view account) {
  const std::string parent = std::string(programFolder) + base;
  const std::string folder = parent + "/" + std::string(account);
  EnsureFolder(parent);
  EnsureFolder(folder);
  return folder;
}

std::string OpenPassword(const std::string& stored) {
  std::string plain;
  if (!stored.empty() && UnprotectData(Base64Decode(stored), &plain))
    return plain;
  return stored;  // written before passwords were sealed
}

}  // namespace

std::string FilePath(std::string_view programFolder, std::string_view account) {
  if (!Utility::IsPlainPathComponent(account))
    return std::string();
  return std::string(programFolder) + kFolder + "/" + std::string(account) + ".ini";
}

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

SetOptions ReadSetOptions(std::string_view path) {
  SetOptions o;
  o.music = Flag(kSet, "music", path);
  o.sound = Flag(kSet, "sound", path);
  o.volume = IniGetInt(kSet, "volume", path);
  o.watch = Flag(kSet, "watch", path);
  o.fee = Flag(kSet, "fee", path);
  o.autosave = Flag(kSet, "autosave", path);
  o.savePath = IniGetString(kSet, "savepath", path);
  o.cutPath = IniGetString(kSet, "cutpath", path);
  return o;
}

bool WriteSetting(std::string_view path, SettingKey key, const SetOptions& o) {
  const char* name = kSetKeys[key];
  switch (key) {
    case kMusic:
      return WriteFlag(kSet, name, o.music, path);
    case kSound:
      return WriteFlag(kSet, name, o.sound, path);
    case kVolume:
      return WriteInt(kSet, name, o.volume, path);
    case kAutosave:
      return WriteFlag(kSet, name, o.autosave, path);
    case kWatch:
      return WriteFlag(kSet, name, o.watch, path);
    case kSavePath:
      return IniWriteString(kSet, name, o.savePath, path);
    case kCutPath:
      return IniWriteString(kSet, name, o.cutPath, path);
    case kFee:
      return WriteFlag(kSet, name, o.fee, path);
  }
  return false;
}

DefaultFolders ResetDefaultFolders(std::string_view programFolder, std::string_view account) {
  DefaultFolders folders;
  const std::string path = FilePath(programFolder, account);
  if (path.empty())
    return folders;
  folders.savePath = DefaultFolder(programFolder, "save", account);
  folders.cutPath = DefaultFolder(programFolder, "cut", account);
  IniWriteString(kSet, kSetKeys[kSavePath], folders.savePath, path);
  IniWriteString(kSet, kSetKeys[kCutPath], folders.cutPath, path);
  return folders;
}

RoomOptions ReadRoomOptions(std::string_view path) {
  RoomOptions o;
  o.psd = Flag(kRoomSet, "psd", path);
  o.flagNet = Flag(kRoomSet, "flagnet", path);
  o.password = OpenPassword(IniGetString(kRoomSet, "password", path));
  o.net = IniGetInt(kRoomSet, "net", path);
  o.flagGold = Flag(kRoomSet, "flaggold", path);
  o.gold = IniGetInt(kRoomSet, "gold", path);
  o.flagScore = Flag(kRoomSet, "flagscore", path);
  o.score = IniGetInt(kRoomSet, "score", path);
  o.invite = IniGetInt(kRoomSet, "invite", path);
  return o;
}

bool WriteRoomOptions(std::string_view path, const RoomOptions& o) {
  std::string stored;
  if (!o.password.empty()) {
    std::string sealed;
    if (!ProtectData(o.password, &sealed))
      return false;
    stored = Base64Encode(sealed);
  }
  bool ok = WriteFlag(kRoomSet, "psd", o.psd, path);
  ok = WriteFlag(kRoomSet, "flagnet", o.flagNet, path) && ok;
  ok = IniWriteString(kRoomSet, "password", stored, path) && ok;
  ok = WriteInt(kRoomSet, "net", o.net, path) && ok;
  ok = WriteFlag(kRoomSet, "flaggold", o.flagGold, path) && ok;
  ok = WriteInt(kRoomSet, "gold", o.gold, path) && ok;
  ok = WriteFlag(kRoomSet, "flagscore", o.flagScore, path) && ok;
  ok = WriteInt(kRoomSet, "score", o.score, path) && ok;
  ok = WriteInt(kRoomSet, "invite", o.invite, path) && ok;
  return ok;
}

}  // namespace UserSettings
