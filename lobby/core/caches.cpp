/*
 * Keeps pictures, game modules and chat colours in one process-wide set of maps, and turns hours,
 * experience, scores and room load into levels and words. The picture and module getters load on a
 * miss and lend out what the map owns, so a result is good until the matching Free function clears
 * that map. The table functions keep no state: they walk ascending exclusive upper bounds and fall
 * back on a top value.
 */
#include "lobby/core/caches.h"

#include <map>
#include <memory>

#include "lobby/core/game_store.h"
#include "platform/files.h"
#include "platform/module.h"
#include "utility/draw/picture_cache.h"

namespace lobby {

namespace {

struct Caches {
  std::string folder;
  std::map<int32_t, Utility::SharedPicture> heads;
  std::map<int32_t, Utility::SharedPicture> props;
  std::map<std::string, platform::Module> modules;
  std::map<int32_t, platform::ColorRef> chatColors;
};

// The static is built on the first call, so the caches do not depend on the order in which other
// globals start.
Caches& Get() {
  static Caches caches;
  return caches;
}

const std::string& Folder() {
  Caches& c = Get();
  // An empty folder means not set: the program's folder is looked up once and kept. Setting an
  // empty folder later brings this default back.
  if (c.folder.empty())
    c.folder = Utility::GetExeDir();
  return c.folder;
}

struct RankRow {
  int below;
  const char* title;
};
// Each bound is exclusive and twice the one before. GetRankLevel and GetRankTitle use the row
// count 11 as a literal, so a new row needs both changed.
constexpr RankRow kRanks[] = {
    {120, "百夫长"},     {240, "千户"},       {480, "参领"},    {960, "佐领"},
    {1920, "参将"},      {3840, "副将"},      {7680, "总兵"},   {15360, "将军"},
    {30720, "兵部侍郎"}, {61440, "兵部尚书"}, {122880, "元帅"},
};
constexpr char kTopRankTitle[] = "大元帅";

constexpr int64_t kExpBounds[] = {578,     1740,    4850,    10642,   18057,   34300,
                                  51200,   113130,  199526,  347324,  598597,  1023755,
                                  1740499, 2945417, 4966700, 6291451, 7862538, 9708207};

struct ScoreRow {
  int64_t below;
  const char* title;
};
constexpr ScoreRow kScores[] = {
    {10, "初来乍到"},    {30, "勤学苦练"},     {70, "青年才俊"},    {150, "小有名气"},
    {310, "声名鹊起"},   {630, "初为人师"},    {1270, "桃李满园"},  {2550, "一方宗师"},
    {5110, "藏巧于拙"},  {10230, "大智若愚"},  {20470, "小隐于野"}, {40950, "大隐于市"},
    {81910, "化外高人"}, {163810, "万世师表"},
};
constexpr char kTopScoreTitle[] = "千古一圣";

}  // namespace

// Entries already cached are not read again from the new folder until their Free function has run.
void SetCacheProgramFolder(const std::string& folder) {
  Get().folder = folder;
}

const Utility::Picture* GetHeadImage(int32_t number) {
  auto& heads = Get().heads;
  auto it = heads.find(number);
  if (it == heads.end()) {
    const std::string path = Folder() + "head/" + std::to_string(number) + ".png";
    it = heads.emplace(number, Utility::LoadSharedPicture(path)).first;
  }
  return it->second.get();
}

const Utility::Picture* GetPropImage(int32_t propId) {
  auto& props = Get().props;
  auto it = props.find(propId);
  if (it == props.end()) {
    const std::string path = Folder() + "prop/" + std::to_string(propId) + ".png";
    it = props.emplace(propId, Utility::LoadSharedPicture(path)).first;
  }
  return it->second.get();
}

void* GetGameDll(const std::string& key) {
  auto& modules = Get().modules;
  auto it = modules.find(key);
  if (it == modules.end()) {
    platform::Module module;
    // The key comes from a downloaded list: it may only name a module inside games/.
    if (IsPlainPathComponent(key)) {
      const std::string path = platform::ResolvePath(Folder() + "games/" + key + "/" + key + ".so");
      if (!path.empty())
        module = platform::Module::Load(path);
    }
    // A refused key or a failed load stores an empty module, which is what stops a second attempt.
    it = modules.emplace(key, std::move(module)).first;
  }
  return it->second.Handle();
}

platform::ColorRef GetChatColor(int32_t kind) {
  auto& colours = Get().chatColors;
  // Uses find, so asking for an unknown kind adds no entry.
  auto it = colours.find(kind);
  return it == colours.end() ? platform::ColorRef(0xFFFFFF) : it->second;
}

void SetChatColor(int32_t kind, platform::ColorRef colour) {
  Get().chatColors[kind] = colour;
}
void ClearChatColors() {
  Get().chatColors.clear();
}

void FreeHeadImages() {
  Get().heads.clear();
}
void FreePropImages() {
  Get().props.clear();
}
void FreeGameDlls() {
  Get().modules.clear();
}

size_t HeadImageCacheSize() {
  return Get().heads.size();
}
size_t GameDllCacheSize() {
  return Get().modules.size();
}

// For 300 hours the third row (480) is the first above it: level 3, 180 hours left, and 60 of the
// 240 hours since the bound 240, so 25 percent.
RankProgress GetRankLevel(int hours) {
  RankProgress out;
  int lower = 0;
  for (int i = 0; i < 11; ++i) {
    if (kRanks[i].below > hours) {
      out.level = i + 1;
      out.nextBound = kRanks[i].below;
      out.hoursLeft = kRanks[i].below - hours;
      // Negative hours count as nothing done, which keeps the percent at 0.
      const int done = hours > lower ? hours - lower : 0;
      out.percent = done * 100 / (kRanks[i].below - lower);
      out.title = GetRankTitle(out.level);
      return out;
    }
    lower = kRanks[i].below;
  }
  out.level = 12;
  out.percent = 100;
  out.nextBound = 245760;
  out.hoursLeft = 0;
  out.title = GetRankTitle(12);
  return out;
}

// Any level outside 1 to 11, zero and negative ones included, gets the top title.
std::string GetRankTitle(int level) {
  if (level >= 1 && level <= 11)
    return kRanks[level - 1].title;
  return kTopRankTitle;
}

// Reaching a bound already gives the next level: 577 is level 2, 578 is level 3, and 9708207 or
// more is level 20.
int GetLevelByExp(int64_t experience) {
  int level = 2;
  for (int64_t bound : kExpBounds) {
    if (experience < bound)
      return level;
    ++level;
  }
  return 20;
}

std::string GetScoreTitle(int64_t score) {
  for (const ScoreRow& row : kScores) {
    if (score < row.below)
      return row.title;
  }
  return kTopScoreTitle;
}

bool IsUserBusy(const UserInfo& user) {
  const int32_t state = user.gameInfo.value[PlayerGameInfo::kState];
  return state == 4 || state == 6 || state == 11;
}

std::string GetLoadText(int32_t number, int32_t total) {
  if (total <= 0)
    return "[空闲]";
  // The product is 64-bit so a large number cannot overflow. The division rounds down: 21 of 200
  // gives 10 and still the first word.
  const int64_t p = static_cast<int64_t>(number) * 100 / total;
  if (p <= 10)
    return "[空闲]";
  if (p <= 20)
    return "[良好]";
  if (p <= 30)
    return "[拥挤]";
  if (p <= 50)
    return "[繁忙]";
  return "[爆满]";
}

}  // namespace lobby
