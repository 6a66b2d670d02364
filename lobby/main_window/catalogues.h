// The catalogues the lobby reads while it builds its panels: props ("prop/config.lua"),
// shop goods and tasks (both "config.lua" of the program folder). A file that does not run
// gives an empty catalogue; a missing number or flag reads as 0, a missing text as empty.
// Each run draws on `scripts` when it is given (the sign-in's budget).
//
// Pure functions over files; any thread (a budget belongs to one thread at a time).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "controls/task_config.h"
#include "lobby/core/game_store.h"

class LuaTimeBudget;

namespace lobby {

// The props of `path`, in file order (a later entry with the same id replaces the earlier
// one in the store).
std::vector<PropInfo> LoadPropCatalogue(const std::string& path, LuaTimeBudget* scripts = nullptr);

// The goods of `path` in catalogue order, without the ones whose name is empty and, unless
// `specialItems`, without the props 1202 and 1206.
std::vector<GoodsInfo> LoadShopCatalogue(const std::string& path, bool specialItems,
                                         LuaTimeBudget* scripts = nullptr);

// The tasks of `path` in catalogue order.
std::vector<controls::TaskConfig> LoadTaskCatalogue(const std::string& path,
                                                    LuaTimeBudget* scripts = nullptr);

// "1,100'2,5": item id -> count; items without exactly two fields are skipped.
std::map<int32_t, int32_t> ParseTaskRewards(const std::string& text);

}  // namespace lobby
