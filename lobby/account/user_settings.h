// The per-user settings file: UserConfig/<account>.ini beside the program, one per account
// that signed in on this machine. Section "set" holds the player's choices (music, sound
// effects, volume, watch, fee, automatic recording, the recording and screenshot folders),
// section "roomset" the remembered table settings, section "config" the account-completion
// reminder.
//
// Values are INI text read and written key by key through the private-profile functions
// (utility/ini_profile.h): flags "1" / "0" read as on when not 0, integers in decimal, a
// missing key reads 0 or empty. Every write replaces the file through a temporary file and a
// rename, so a crash never leaves half a file.
//
// The table password is stored sealed with the per-user data protection and written as
// Base64; a value that does not open is taken as a plain password, so older files still
// read.
//
// Plain functions over files; call them from the user-interface thread.
#pragma once

#include <string>
#include <string_view>

namespace UserSettings {

inline constexpr char kFolder[] = "UserConfig";
inline constexpr char kBackupSuffix[] = ".bak";

// programFolder + "UserConfig/" + account + ".ini"; empty when the account is not one plain
// path component. `programFolder` ends with a separator.
std::string FilePath(std::string_view programFolder, std::string_view account);

enum class Prepared {
  kFound,      // the file was there and reads as INI text; nothing written
  kCreated,    // the file was missing and now holds the defaults
  kRecovered,  // the file was damaged: it lies beside as <file>.bak, the defaults replace it
  kFailed,     // no usable account name, or the folder or file could not be written
};

// After sign-in: creates the folder and, when the file is missing, writes the twenty keys
// with their defaults. An existing file is not rewritten, so keys missing from an older file
// stay missing. A file that is not INI text (unreadable, holding control bytes, or without a
// single section) is renamed to <file>.bak, never deleted, and the defaults take its place.
Prepared Prepare(std::string_view programFolder, std::string_view account);

// Section "set".
struct SetOptions {
  bool music = false;
  bool sound = false;
  int volume = 0;  // percent, as stored
  bool watch = false;
  bool fee = false;
  bool autosave = false;
  std::string savePath;
  std::string cutPath;
};

// The keys of section "set" that the settings pages write, in the order they are saved.
enum SettingKey { kMusic = 0, kSound, kVolume, kAutosave, kWatch, kSavePath, kCutPath, kFee };

SetOptions ReadSetOptions(std::string_view path);
// Writes one key from `options` in its stored form; false when the file cannot be written.
bool WriteSetting(std::string_view path, SettingKey key, const SetOptions& options);

// The folders the lobby settings page shows each time it loads. A stored "savepath" or
// "cutpath" that names an existing folder is the player's choice and stays; an empty one,
// one that is no longer there or is not an absolute path, gives way to the default folder,
// programFolder + "save/"
// + account (or "cut/"), which is made when missing (with its parent) and written under
// its key.
struct Folders {
  std::string savePath;
  std::string cutPath;
};
Folders LoadFolders(std::string_view programFolder, std::string_view account);

// Section "roomset".
struct RoomOptions {
  bool psd = false;
  bool flagNet = false;
  std::string password;  // plain; 6 to 16 bytes or empty
  int net = 0;
  bool flagGold = false;
  int gold = 0;
  bool flagScore = false;
  int score = 0;
  int invite = 0;  // 0, 1 or 2
};

RoomOptions ReadRoomOptions(std::string_view path);
// Writes every key of the section but "withvip" and "sameip". When the password cannot be
// sealed nothing is written and the result is false: it is never stored in the clear.
bool WriteRoomOptions(std::string_view path, const RoomOptions& options);

}  // namespace UserSettings
