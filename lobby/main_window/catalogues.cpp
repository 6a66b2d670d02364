/*
 * Reads props, shop goods and tasks out of Lua scripts into plain vectors. Each loader runs its
 * script in a Catalogue of its own, asks it for the entry count, then walks the entries numbered
 * from 1 and copies their fields into records. The script state ends with the loader call, and the
 * records keep their own copies of the texts. No loader reports a failure: a script that does not
 * run has a count of 0, so the caller gets an empty vector.
 */
#include "lobby/main_window/catalogues.h"

#include <cstdio>
#include <cstdlib>

#include "utility/files/lua_wrapper.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

// Counts drive whole-file loops: a count past any real catalogue (three-digit entry names)
// is cut, so a broken file cannot keep the lobby reading.
constexpr int kMaxEntries = 999;
// A name, a description or a picture's name fills a line or a few lines of its window; a
// longer text is cut, so that entries sharing one huge string do not each copy it whole.
constexpr size_t kMaxTextBytes = 1023;

// Owns one script run. Each getter tests ok_ first, so after a failed run it gives its default
// without asking the Lua state.
class Catalogue {
 public:
  Catalogue(const std::string& path, LuaTimeBudget* scripts) {
    // Set before DoFile, so that running the file already draws on the shared budget.
    lua_.SetSharedBudget(scripts);
    ok_ = lua_.Open() && lua_.DoFile(path);
  }
  ~Catalogue() { lua_.Close(); }

  int Count(const char* key) {
    const int n = Int(key);
    // A count of 1200 becomes 999 and -3 becomes 0; a missing count is 0 as well, and the loader's
    // loop does not start.
    return n < 0 ? 0 : (n > kMaxEntries ? kMaxEntries : n);
  }
  int32_t Int(const std::string& key) {
    int value = 0;
    return ok_ && lua_.GetInt(key, value) ? value : 0;
  }
  bool Flag(const std::string& key) {
    bool value = false;
    return ok_ && lua_.GetBool(key, value) && value;
  }
  std::string Text(const std::string& key) {
    std::string value;
    return ok_ && lua_.GetString(key, value, kMaxTextBytes) ? value : std::string();
  }

 private:
  CLuaWrapper lua_;
  bool ok_ = false;
};

// Joins the path of one field: "propinfo%02d" with 7 and "id" gives "propinfo07.id". The width is
// a minimum, so entry 123 gives "propinfo123". `format` must take exactly one int.
std::string Key(const char* format, int i, const char* field) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, i);
  return std::string(buffer) + "." + field;
}

}  // namespace

std::vector<PropInfo> LoadPropCatalogue(const std::string& path, LuaTimeBudget* scripts) {
  Catalogue lua(path, scripts);
  std::vector<PropInfo> props;
  const int n = lua.Count("propnum");
  for (int i = 1; i <= n; ++i) {
    auto key = [i](const char* field) { return Key("propinfo%02d", i, field); };
    // Matched by position: the order here must follow PropInfo's members.
    props.push_back({lua.Int(key("id")), lua.Int(key("type")), lua.Text(key("name")),
                     lua.Text(key("use")), lua.Text(key("dsp"))});
  }
  return props;
}

std::vector<GoodsInfo> LoadShopCatalogue(const std::string& path, bool specialItems,
                                         LuaTimeBudget* scripts) {
  Catalogue lua(path, scripts);
  std::vector<GoodsInfo> goods;
  const int n = lua.Count("goodsnum");
  for (int i = 1; i <= n; ++i) {
    auto key = [i](const char* field) { return Key("goodsinfo%03d", i, field); };
    GoodsInfo g{lua.Int(key("id")),        lua.Text(key("name")), lua.Int(key("type")),
                lua.Int(key("pricetype")), lua.Int(key("price")), lua.Int(key("discount")),
                lua.Int(key("propid")),    lua.Text(key("cover"))};
    // Skips the entry but goes on counting, so a gap in the numbering does not end the list.
    if (g.name.empty())
      continue;
    if (!specialItems && (g.propId == 1202 || g.propId == 1206))
      continue;
    goods.push_back(std::move(g));
  }
  return goods;
}

// "1,100'2,5" gives {1: 100, 2: 5}. A repeated id keeps its last count ("1,100'1,7" gives {1: 7}),
// and atoi turns a field that is not a number into 0.
std::map<int32_t, int32_t> ParseTaskRewards(const std::string& text) {
  std::map<int32_t, int32_t> rewards;
  for (const std::string& item : Utility::SplitString(text, '\'')) {
    const std::vector<std::string> fields = Utility::SplitString(item, ',');
    if (fields.size() != 2)
      continue;
    rewards[std::atoi(fields[0].c_str())] = std::atoi(fields[1].c_str());
  }
  return rewards;
}

// Unlike the shop's loader it drops nothing: an entry without fields still becomes a task, with id
// 0 and an empty name.
std::vector<controls::TaskConfig> LoadTaskCatalogue(const std::string& path,
                                                    LuaTimeBudget* scripts) {
  Catalogue lua(path, scripts);
  std::vector<controls::TaskConfig> tasks;
  const int n = lua.Count("tasknum");
  for (int i = 1; i <= n; ++i) {
    auto key = [i](const char* field) { return Key("taskinfo%03d", i, field); };
    controls::TaskConfig t;
    t.id = lua.Int(key("id"));
    t.name = lua.Text(key("name"));
    t.type = lua.Int(key("type"));
    t.showLeftTime = lua.Flag(key("showlefttime"));
    t.total = lua.Int(key("total"));
    t.dsp = lua.Text(key("dsp"));
    t.rewards = ParseTaskRewards(lua.Text(key("rewards")));
    tasks.push_back(std::move(t));
  }
  return tasks;
}

}  // namespace lobby
