// Process-wide caches of the lobby (fonts by spec, point fonts, avatar and prop pictures,
// game modules, chat colours) and the small tables that turn numbers into words: rank
// level and title from the online hours, level from experience, score titles, the load
// word of a room. Each cached object is created on first use, kept also when creation
// failed (a failed key is not retried), owned by the cache and released by the Free
// functions when the main window is destroyed.
//
// User-interface thread only; the caches have no lock (the font caches have one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "controls/control_fonts.h"
#include "platform/geometry.h"
#include "platform/gfx/font.h"
#include "protocol/records_shared.h"

namespace Utility {
struct Picture;
}

namespace lobby {

// The folder the picture and module caches read from (GBK, ending with '/'); the running
// program's folder until set.
void SetCacheProgramFolder(const std::string& folder);

// The fonts by spec and the 微软雅黑 point fonts are the controls' process-wide caches.
using controls::FontCacheSize;
using controls::FreeFonts;
using controls::FreePointFonts;
using controls::GetFont;
using controls::GetPointFont;
// "head/<n>.png" and "prop/<id>.png" of the program folder, the same for every skin; null
// when they cannot be read.
const Utility::Picture* GetHeadImage(int32_t number);
const Utility::Picture* GetPropImage(int32_t propId);
// The game module "games/<key>/<key>.so" of the program folder, loaded; null when it
// cannot be loaded or the key is not one plain path component.
void* GetGameDll(const std::string& key);
// The chat colour of a kind; white when the table has none. SetChatColor fills the table
// (the main window's texts and the skin switch).
platform::ColorRef GetChatColor(int32_t kind);
void SetChatColor(int32_t kind, platform::ColorRef colour);
void ClearChatColors();

void FreeHeadImages();
void FreePropImages();
void FreeGameDlls();

// How many entries a cache holds (kept failures included).
size_t HeadImageCacheSize();
size_t GameDllCacheSize();

// Rank level 1..12 of `hours` online, with the percent of the level done, the next bound
// and the hours left to it.
struct RankProgress {
  int level = 1;
  int percent = 0;
  int nextBound = 0;
  int hoursLeft = 0;
  std::string title;
};
RankProgress GetRankLevel(int hours);
std::string GetRankTitle(int level);
int GetLevelByExp(int64_t experience);
std::string GetScoreTitle(int64_t score);
// The user state (seventh game statistic) is 4, 6 or 11.
bool IsUserBusy(const UserInfo& user);
// The load word of a room from its number and total; "[空闲]" when the total is not
// positive (no division by zero).
std::string GetLoadText(int32_t number, int32_t total);

}  // namespace lobby
