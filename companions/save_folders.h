// Where the save manager finds the player's recordings and screenshots: the users who
// signed in on this machine, each user's two base folders, and the folders below them,
// one per game title, then "<year>年<month>月", then "<day>号", as the lobby writes them.
//
// The users are the lobby's own per-user settings files, UserConfig/<user>.ini beside the
// program (section "set", keys "savepath" and "cutpath"): the save manager only reads them.
// Folder listings keep plain files and plain folders only (no hidden names, no links), in
// name order; names are taken as they are. Paths are GBK with '/' between names.
//
// Why name order: the users, games, months, days and files are shown in the order the
// listing gives them, and the file systems the lobby's players keep these folders on hand
// a folder's names out sorted by name. A Linux folder hands them out in an order of its
// own (creation, hashing), which would scatter the months and days; the sorted listing
// gives the player the order he knows.
//
// Plain functions over the file layer; any thread.
#pragma once

#include <string>
#include <vector>

namespace companions {

inline constexpr char kUserSettingsFolder[] = "UserConfig/";
inline constexpr char kSettingsSection[] = "set";
inline constexpr char kSavePathKey[] = "savepath";
inline constexpr char kCutPathKey[] = "cutpath";

// `folder` and `name` joined by one '/' (a '/' that ends `folder` is not doubled); `name`
// alone when `folder` is empty.
std::string JoinPath(const std::string& folder, const std::string& name);

// programFolder (ending with '/') + "UserConfig/" + user + ".ini".
std::string UserSettingsPath(const std::string& programFolder, const std::string& user);

// The users: the names of the ".ini" files (any letter case) of the settings folder without
// that extension, in listing order. The folder's other files (the saved accounts) are not
// users.
std::vector<std::string> ListUsers(const std::string& programFolder);

// The user's two base folders, empty when the file, the section or the key is missing.
struct BaseFolders {
  std::string save;  // recordings ("savepath")
  std::string cut;   // screenshots ("cutpath")
};
BaseFolders ReadBaseFolders(const std::string& settingsPath);

// The plain sub-folders and plain files of a folder, in listing order. An empty path
// names no folder: nothing.
std::vector<std::string> ListSubFolders(const std::string& folder);
std::vector<std::string> ListFiles(const std::string& folder);

// What the save manager makes of a file name: a recording ("x.rp" or "x.RP"), a picture
// ("x.jpg", "x.bmp", "x.png", all lower or all upper case) or nothing it shows (another
// extension, mixed case, no dot or more than one).
enum class SaveFileKind { kNone, kRecording, kPicture };
SaveFileKind KindOfFileName(const std::string& name);

// One month folder of a game and its day folders.
struct MonthFolder {
  std::string name;               // "2026年12月"
  std::string path;               // base/game/month
  std::vector<std::string> days;  // "15号", ...
};
// The month folders of `gameFolder` (base/game) with their day folders, in listing order.
std::vector<MonthFolder> ListMonths(const std::string& gameFolder);

}  // namespace companions
