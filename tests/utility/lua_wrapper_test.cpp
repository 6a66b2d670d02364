// CLuaWrapper: dotted-path reads, table trees, function calls and the restricted state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "utility/files/lua_wrapper.h"

extern "C" {
#include <lua.h>
}

namespace {

// googletest builds a new fixture object for each test, so a test starts with its own freshly
// opened state and sees no globals left by another one.
class LuaWrapperTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes googletest skip the test body, so the tests may use lua_
  // without checking again that it is open.
  void SetUp() override { ASSERT_TRUE(lua_.Open()); }
  CLuaWrapper lua_;
};

TEST_F(LuaWrapperTest, DottedPathsReadOnlyTheirOwnType) {
  ASSERT_TRUE(lua_.DoString(
      "room01 = {itemid = 7, name = 'x', sub = {flag = true, deep = {n = 4.25}}}\n"
      "list = {{name = 'first'}, {name = 'second'}}\n"
      "g = 12 ; s = 'text' ; b = false ; half = 2.5 ; neg = -2.5 ; t = {v = 2.5, big = 1e20}"));
  // Empty pieces between dots are dropped, so "room01..itemid" and ".g" still resolve, while ""
  // and "..." have no piece left and fail. Numbers are cut to int: 4.25 gives 4, and 1e20 is held
  // at INT32_MAX. Strings, booleans and a step into a number are refused.
  struct IntCase {
    const char* path;
    bool ok;
    int value;
  } ints[] = {
      {"room01.itemid", true, 7},
      {"room01.name", false, 0},
      {"room01.sub.deep.n", true, 4},
      {"g", true, 12},
      {"s", false, 0},
      {"t.v", true, 2},
      {"room01..itemid", true, 7},
      {".g", true, 12},
      {"", false, 0},
      {"...", false, 0},
      {"room01.missing", false, 0},
      {"room01.sub.flag", false, 0},
      {"room01.itemid.x", false, 0},
      {"t.big", true, INT32_MAX},
  };
  for (const IntCase& c : ints) {
    // -99 is not an expected value of any case, so a failed read that wrote 0 or anything else
    // would show.
    int value = -99;
    EXPECT_EQ(lua_.GetInt(c.path, value), c.ok) << c.path;
    EXPECT_EQ(value, c.ok ? c.value : -99) << c.path;  // untouched on failure
  }
  // A one-piece read takes Lua's own integer conversion.
  lua_State* L = lua_.State();
  // How 2.5 and -2.5 become integers depends on the Lua build, so the expected values come from
  // lua_tointeger on the same state and not from literals.
  lua_getglobal(L, "half");
  int luaHalf = int(lua_tointeger(L, -1));
  lua_getglobal(L, "neg");
  int luaNeg = int(lua_tointeger(L, -1));
  // The two lua_getglobal calls left their values on the stack. They are cleared here because the
  // test ends by expecting an empty stack.
  lua_settop(L, 0);
  int value = 0;
  ASSERT_TRUE(lua_.GetInt("half", value));
  EXPECT_EQ(value, luaHalf);
  ASSERT_TRUE(lua_.GetInt("neg", value));
  EXPECT_EQ(value, luaNeg);

  // A number is not turned into text here, although Lua itself would convert it, so "g" and
  // "room01.itemid" fail. "list.1.name" shows that a piece made of digits also reaches an integer
  // key.
  struct StringCase {
    const char* path;
    bool ok;
    const char* value;
  } strings[] = {
      {"room01.name", true, "x"}, {"room01.itemid", false, ""},   {"s", true, "text"},
      {"g", false, ""},           {"list.1.name", true, "first"}, {"list.2.name", true, "second"},
      {"list.3.name", false, ""}, {"nothing.at.all", false, ""},
  };
  for (const StringCase& c : strings) {
    std::string text = "old";
    EXPECT_EQ(lua_.GetString(c.path, text), c.ok) << c.path;
    EXPECT_EQ(text, c.value) << c.path;  // emptied first, also on failure
  }

  bool flag = false;
  EXPECT_TRUE(lua_.GetBool("room01.sub.flag", flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(lua_.GetBool("b", flag));
  EXPECT_FALSE(flag);
  // Set to the opposite of what the previous read left, so that a failed read which cleared the
  // flag would be noticed.
  flag = true;
  EXPECT_FALSE(lua_.GetBool("g", flag));
  EXPECT_TRUE(flag);

  double d = 0;
  EXPECT_TRUE(lua_.GetDouble("room01.sub.deep.n", d));
  EXPECT_DOUBLE_EQ(d, 4.25);
  EXPECT_TRUE(lua_.GetDouble("half", d));
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_EQ(lua_gettop(L), 0);  // the reads leave the stack as they found it
}

TEST_F(LuaWrapperTest, DottedReadsLookUpTheirKeysWithoutCopyingTheTable) {
  // An entry far bigger than what one table read may copy: a lookup must not copy it.
  CLuaWrapper::Limits limits;
  // 4096 bytes is far below what 100000 sub-tables need, so GetList has to fail below while the
  // dotted reads must still succeed.
  limits.treeBytes = 4096;
  lua_.SetLimits(limits);
  ASSERT_TRUE(lua_.DoString(
      "big = {} for i = 1, 100000 do big[i] = {n = i} end\n"
      "big.name = 'entry' ; big['7'] = {n = 'seven'} ; big.sub = {[-3] = {t = 'minus'}}"));
  LuaNode tree;
  EXPECT_FALSE(lua_.GetList("big", tree)) << "the whole table is over the read budget";
  // The string key '7' is found before the integer key 7: big[7].n is a number, which GetString
  // would refuse, yet "seven" comes back. "big.99999.n" fails because n is a number there, and
  // "big.name.more" because it steps into a string.
  struct Case {
    const char* path;
    bool ok;
    const char* value;
  } cases[] = {
      {"big.name", true, "entry"},  {"big.7.n", true, "seven"}, {"big.sub.-3.t", true, "minus"},
      {"big.99999.n", false, ""},   {"big.07.n", false, ""},    {"big.1e1.n", false, ""},
      {"big.name.more", false, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(lua_.GetString(c.path, text), c.ok) << c.path;
    EXPECT_EQ(text, c.value) << c.path;
  }
  int n = 0;
  // The stride samples 101 entries: 1, 998, 1995 and so on up to 99701. It never lands on 7, where
  // the string key '7' would answer with text instead of a number.
  for (int i = 1; i <= 100000; i += 997) {
    ASSERT_TRUE(lua_.GetInt("big." + std::to_string(i) + ".n", n));
    EXPECT_EQ(n, i);
  }
  EXPECT_EQ(lua_gettop(lua_.State()), 0);
}

TEST_F(LuaWrapperTest, TextsAreCutWhereAsked) {
  // "\xD6\xD0" is one double-byte character; a cut never splits it.
  ASSERT_TRUE(lua_.DoString("s = string.rep('ab', 1000000) ; t = {g = 'a\\214\\208b'}"));
  // Lua's decimal escapes \214\208 are the bytes D6 D0, so t.g is four bytes long. A limit of 2
  // would end between those two bytes, so the cut moves back to "a"; a limit of 3 takes the whole
  // character. The last literal is written in two parts because "\xD0b" would be read as one hex
  // escape.
  const struct {
    const char* path;
    size_t most;
    std::string value;
  } cases[] = {
      {"s", 5, "ababa"},
      {"t.g", 2, "a"},
      {"t.g", 3, "a\xD6\xD0"},
      {"t.g", 100,
       "a\xD6\xD0"
       "b"},
  };
  for (const auto& c : cases) {
    std::string text;
    ASSERT_TRUE(lua_.GetString(c.path, text, c.most)) << c.path;
    EXPECT_EQ(text, c.value) << c.path << " " << c.most;
  }
  // Without a limit argument the full 2000000 bytes come back.
  std::string whole;
  ASSERT_TRUE(lua_.GetString("s", whole));
  EXPECT_EQ(whole.size(), 2000000u);
}

TEST_F(LuaWrapperTest, GetListBuildsTheTree) {
  ASSERT_TRUE(
      lua_.DoString("cfg = {name = 'n', count = 3, on = true, [5] = 'five', "
                    "inner = {a = 1}, [true] = 'skipped', fn = print}"));
  LuaNode root;
  ASSERT_TRUE(lua_.GetList("cfg", root));
  EXPECT_EQ(root.Key(), "cfg");
  EXPECT_EQ(root.Type(), LUA_TTABLE);
  // Lua gives no fixed order when a table is walked, so the children are collected by key before
  // comparing. The entry with the boolean key is missing from the expected set, the integer key 5
  // becomes "5", and a number's value is text with six decimals.
  std::map<std::string, std::pair<int, std::string>> seen;
  for (const LuaNode* c = root.FirstChild(); c; c = c->NextSibling()) {
    seen[c->Key()] = {c->Type(), c->Value()};
  }
  std::map<std::string, std::pair<int, std::string>> expected = {
      {"name", {LUA_TSTRING, "n"}}, {"count", {LUA_TNUMBER, "3.000000"}},
      {"on", {LUA_TBOOLEAN, "1"}},  {"5", {LUA_TSTRING, "five"}},
      {"inner", {LUA_TTABLE, ""}},  {"fn", {LUA_TFUNCTION, ""}},
  };
  EXPECT_EQ(seen, expected);

  // Copies are deep and independent of the original.
  LuaNode first;
  // Taken before root is cleared and walked afterwards: first must still reach its five siblings
  // although the tree it came from is gone.
  ASSERT_TRUE(root.GetFirstChild(first));
  LuaNode copy = root;
  root.Clear();
  EXPECT_EQ(root.Type(), LuaNode::kNoType);
  EXPECT_EQ(root.FirstChild(), nullptr);
  int count = 0;
  for (const LuaNode* c = copy.FirstChild(); c; c = c->NextSibling())
    ++count;
  EXPECT_EQ(count, 6);
  // Starts at 1 because first itself is one of the six children.
  int siblingsOfFirst = 1;
  for (LuaNode n = first, next; n.GetNextSibling(next); n = next)
    ++siblingsOfFirst;
  EXPECT_EQ(siblingsOfFirst, 6);

  // GetList also accepts a global that is not a table, and gives a single node holding its type
  // and value, with no children.
  LuaNode scalar;
  lua_.SetGlobalString("plain", "value");
  ASSERT_TRUE(lua_.GetList("plain", scalar));
  EXPECT_EQ(scalar.Type(), LUA_TSTRING);
  EXPECT_EQ(scalar.Value(), "value");
  EXPECT_FALSE(scalar.GetFirstChild(first));
}

// The script sets n to the depth of each table, so t0.n is 0 and t12.n is 12. That lets a dotted
// read show which level it reached.
TEST_F(LuaWrapperTest, NestingIsReadToTheStackBound) {
  // t0 holds t1 holds ... t12; each level also has a number.
  std::string script =
      "t0 = {}\nlocal cur = t0\nfor i = 1, 12 do cur.n = i - 1 ; cur.sub = {} ; "
      "cur = cur.sub end\ncur.n = 12";
  ASSERT_TRUE(lua_.DoString(script));
  LuaNode root;
  ASSERT_TRUE(lua_.GetList("t0", root));
  int levels = 0;
  const LuaNode* table = &root;
  // Counts tables that have children. The walk ends when a table has no "sub" child, or when the
  // node for "sub" was kept without its contents, as happens at the depth bound.
  while (table) {
    const LuaNode* sub = nullptr;
    bool hasChildren = table->FirstChild() != nullptr;
    for (const LuaNode* c = table->FirstChild(); c; c = c->NextSibling()) {
      if (c->Key() == "sub")
        sub = c;
    }
    if (!hasChildren)
      break;
    ++levels;
    table = sub;
  }
  EXPECT_EQ(levels, 9);  // the named table and 8 nested levels
  // Eight "sub" steps end at the table whose n is 8, which is the last one read; a ninth step is
  // refused. Dotted reads therefore keep the same depth bound as GetList.
  int n = -1;
  EXPECT_TRUE(lua_.GetInt("t0.sub.sub.sub.sub.sub.sub.sub.sub.n", n));
  EXPECT_EQ(n, 8);
  EXPECT_FALSE(lua_.GetInt("t0.sub.sub.sub.sub.sub.sub.sub.sub.sub.n", n));

  // A table that holds itself ends at the same bound instead of looping.
  ASSERT_TRUE(lua_.DoString("loop = {} ; loop.self = loop"));
  EXPECT_TRUE(lua_.GetList("loop", root));
}

TEST_F(LuaWrapperTest, ScriptErrorsArePrintedAndTheStateStaysUsable) {
  char path[] = "/tmp/lua_syntaxXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const char bad[] = "x = = 1\n";
  // One byte less than the array, so the terminating zero does not get into the script file.
  ASSERT_EQ(write(fd, bad, sizeof bad - 1), ssize_t(sizeof bad - 1));
  close(fd);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(lua_.DoFile(path));
  std::string out = testing::internal::GetCapturedStdout();
  unlink(path);
  // rfind with position 0 can match only at the start, so this checks the prefix of the message.
  // The next check looks for Lua's own line number and text.
  EXPECT_EQ(out.rfind("CLuaWrapper::DoFile return Err:", 0), 0u) << out;
  EXPECT_NE(out.find(":1: unexpected symbol near '='"), std::string::npos) << out;
  // The error message that Lua leaves on the stack must have been popped after it was printed.
  EXPECT_EQ(lua_gettop(lua_.State()), 0);

  testing::internal::CaptureStdout();
  EXPECT_FALSE(lua_.DoString("error('boom')"));
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("CLuaWrapper::DoString return Err:", 0), 0u) << out;
  EXPECT_NE(out.find("boom"), std::string::npos);

  ASSERT_TRUE(lua_.DoString("after = 5"));
  int value = 0;
  EXPECT_TRUE(lua_.GetInt("after", value));
  EXPECT_EQ(value, 5);
}

TEST_F(LuaWrapperTest, DoFileTakesAGbkPathAndIgnoresCase) {
  // The process id in the folder name keeps parallel runs apart. The folder gets a UTF-8 name on
  // disk, and the cast is needed where u8 literals are of type char8_t.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("lua_gbk_" + std::to_string(getpid())) /
                                 reinterpret_cast<const char*>(u8"配置");
  std::filesystem::create_directories(folder);
  // The first line is not valid Lua, so the file loads only if a leading line that starts with #
  // is skipped.
  std::ofstream(folder / "gamelist.lua") << "#!/ignored first line\nlist = {count = 2}\n";
  // The path as the programs hold it: GBK, and spelled with other letter cases.
  std::string gbkPath = std::filesystem::temp_directory_path().string() + "/lua_gbk_" +
                        std::to_string(getpid()) + "/配置/GameList.LUA";
  EXPECT_TRUE(lua_.DoFile(gbkPath));
  int count = 0;
  EXPECT_TRUE(lua_.GetInt("list.count", count));
  EXPECT_EQ(count, 2);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(lua_.DoFile(gbkPath + ".missing"));
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("CLuaWrapper::DoFile return Err:", 0), 0u);
  // folder is the inner directory, so its parent is removed to take away the whole tree made for
  // this process.
  std::filesystem::remove_all(folder.parent_path());
}

TEST_F(LuaWrapperTest, ScriptsCannotReachTheSystemOrLoadCode) {
  std::string marker = "/tmp/lua_marker_" + std::to_string(getpid());
  // A marker left by an earlier process with the same id would make the access check at the end
  // fail.
  unlink(marker.c_str());
  struct Case {
    std::string script;
  } cases[] = {
      {"os.execute('touch " + marker + "')"},
      {"io.open('" + marker + "', 'w')"},
      {"dofile('" + marker + "')"},
      {"loadfile('" + marker + "')"},
      {"loadstring('x = 1')()"},
      {"load(function() return nil end)"},
      {"require('os')"},
      {"package.loadlib('libc.so.6', 'system')"},
      {"debug.getregistry()"},
      {"newproxy(true)"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lua_.DoString(c.script)) << c.script;
    std::string out = testing::internal::GetCapturedStdout();
    // "attempt to" is how Lua words calling or indexing a nil value. Looking for it shows that the
    // script failed because the name is absent, and not because a function ran and reported some
    // other error.
    EXPECT_NE(out.find("attempt to"), std::string::npos) << c.script << ": " << out;
  }
  // access returns nonzero when the file does not exist, so neither the os.execute nor the io.open
  // script created it.
  EXPECT_NE(access(marker.c_str(), F_OK), 0);

  // What the catalogues use still works.
  ASSERT_TRUE(
      lua_.DoString("r = string.format('%d-%s', math.floor(3.7), table.concat({'a','b'}))"));
  std::string r;
  EXPECT_TRUE(lua_.GetString("r", r));
  EXPECT_EQ(r, "3-ab");

  // Precompiled chunks are refused.
  ASSERT_TRUE(lua_.DoString("code = string.dump(function() x = 1 end)"));
  std::string code;
  ASSERT_TRUE(lua_.GetString("code", code));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(lua_.DoString(code));
  testing::internal::GetCapturedStdout();
}

// Both __index handlers raise an error, so a lookup that honoured metatables would hit the trap.
// The reads have to use raw access, for globals as well as for fields.
TEST_F(LuaWrapperTest, MetatablesDoNotRunWhileReading) {
  ASSERT_TRUE(
      lua_.DoString("setmetatable(_G, {__index = function() error('trap') end})\n"
                    "t = setmetatable({}, {__index = function() error('trap') end})"));
  int value = 0;
  EXPECT_FALSE(lua_.GetInt("missing", value));
  EXPECT_FALSE(lua_.GetInt("t.missing", value));
  LuaNode node;
  // A missing global counts as success for GetList and gives a node of type nil, unlike GetInt,
  // which returns false for it. Callers have to look at the node type.
  EXPECT_TRUE(lua_.GetList("missing", node));
  EXPECT_EQ(node.Type(), LUA_TNIL);
}

TEST_F(LuaWrapperTest, CallFunction) {
  ASSERT_TRUE(
      lua_.DoString("function add(a, b) return a + b end\n"
                    "function mix(d, s) return d * 2, s .. '!', 'a long text result', {} end\n"
                    "function fails() error('inside') end"));
  int sum = 0;
  // In a signature the letters before '>' are the arguments and those after it the results: i for
  // int, d for double, s for text. The two lists must match it in count and order.
  EXPECT_TRUE(lua_.CallFunction("add", "ii>i", {3, 4}, {&sum}));
  EXPECT_EQ(sum, 7);

  double twice = 0;
  // Five bytes hold four characters and the terminator, so "a long text result" arrives as "a lo".
  // The call passes no separate length for the buffer.
  char shortText[5];
  char echoed[32];
  int untouched = 42;
  EXPECT_TRUE(
      lua_.CallFunction("mix", "ds>dssi", {1.25, "hey"}, {&twice, echoed, shortText, &untouched}));
  EXPECT_DOUBLE_EQ(twice, 2.5);
  EXPECT_STREQ(echoed, "hey!");
  EXPECT_STREQ(shortText, "a lo");  // cut to the buffer, terminated
  EXPECT_EQ(untouched, 42);         // a table result leaves an int unchanged
  EXPECT_EQ(lua_gettop(lua_.State()), 0);

  // The values stay the same and just the signature changes: a second '>', an unknown letter x, no
  // result letter for the one result, and one argument letter for two arguments. Each is refused
  // with the same message.
  struct Refused {
    const char* signature;
  } refused[] = {{"i>>i"}, {"ix>i"}, {"ii>"}, {"i>i"}};
  for (const Refused& c : refused) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lua_.CallFunction("add", c.signature, {3, 4}, {&sum})) << c.signature;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CallFunction pcall failed :wrong sign\n")
        << c.signature;
  }
  std::string nineteen(19, 'i');
  testing::internal::CaptureStdout();
  EXPECT_FALSE(lua_.CallFunction("add", nineteen.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CallFunction pcall failed :wrong sign\n");

  testing::internal::CaptureStdout();
  // An empty argument part before '>' is valid, so this gets past the signature check and fails on
  // the missing function, with its own message.
  EXPECT_FALSE(lua_.CallFunction("nothing", ">i", {}, {&sum}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CallFunction pcall failed :no function\n");

  testing::internal::CaptureStdout();
  // An empty signature means no arguments and no results. The error is raised inside the script
  // this time, so the message has another prefix and carries Lua's text.
  EXPECT_FALSE(lua_.CallFunction("fails", ""));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("CallFunction pcall fails: ", 0), 0u) << out;
  EXPECT_NE(out.find("inside"), std::string::npos);
  EXPECT_EQ(lua_gettop(lua_.State()), 0);
}

// Follows Lua's C function convention: arguments start at stack index 1, and the return value
// tells Lua how many pushed values are results.
int NativeTriple(lua_State* L) {
  lua_pushinteger(L, lua_tointeger(L, 1) * 3);
  return 1;
}

TEST_F(LuaWrapperTest, GlobalsAndNativeFunctions) {
  lua_.SetGlobalInt("i", 5);
  lua_.SetGlobalNumber("d", 0.5);
  lua_.SetGlobalBool("b", true);
  lua_.SetGlobalString("s", "str");
  lua_.SetGlobalInt("", 9);  // no name: nothing
  lua_.RegisterFunction("triple", NativeTriple);
  // triple(5) is 15, and adding d gives 15.5. The comparison with 'str' makes ok a real boolean,
  // which GetBool requires.
  ASSERT_TRUE(lua_.DoString("r = triple(i) + d ; ok = b and s == 'str'"));
  double r = 0;
  bool ok = false;
  EXPECT_TRUE(lua_.GetDouble("r", r));
  EXPECT_DOUBLE_EQ(r, 15.5);
  EXPECT_TRUE(lua_.GetBool("ok", ok));
  EXPECT_TRUE(ok);
}

TEST_F(LuaWrapperTest, DumpStackPrintsEverySlotAndTableEntries) {
  lua_State* L = lua_.State();
  lua_pushstring(L, "text");
  lua_pushboolean(L, 1);
  lua_pushnil(L);
  // The table gets a single entry, so the printed order is certain. lua_setfield pops "v" and
  // stores it in the table, now at index -2, which leaves four slots on the stack.
  lua_newtable(L);
  lua_pushstring(L, "v");
  lua_setfield(L, -2, "k");
  testing::internal::CaptureStdout();
  lua_.DumpStack();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "---------STACK[1]: type=LUA_TSTRING; value=text\n"
            "---------STACK[2]: type=LUA_TBOOLEAN; value=true\n"
            "---------STACK[3]: type=LUA_TNIL\n"
            "---------STACK[4]: type=LUA_TTABLE\n"
            "---------STACK[4:1]: type=LUA_TSTRING; k = v\n");
  testing::internal::CaptureStdout();
  // With four slots, -3 is slot 2, the boolean. The index is printed as it was given, not
  // converted to 2.
  lua_.DumpStackEntry(-3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "---------STACK[-3]: type=LUA_TBOOLEAN; value=true\n");
  EXPECT_EQ(lua_gettop(L), 4);  // dumping leaves the stack as it was
  lua_settop(L, 0);
}

// Uses plain TEST because the fixture would open the state. The calls must fail cleanly both
// before Open and after Close, and GetString still empties its output.
TEST(LuaWrapperClosedTest, EverythingFailsWithoutAState) {
  CLuaWrapper lua;
  int value = 0;
  std::string text = "x";
  LuaNode node;
  EXPECT_FALSE(lua.DoString("x = 1"));
  EXPECT_FALSE(lua.GetInt("x", value));
  EXPECT_FALSE(lua.GetString("x", text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(lua.GetList("x", node));
  EXPECT_FALSE(lua.CallFunction("f", ""));
  ASSERT_TRUE(lua.Open());
  lua.Close();
  EXPECT_FALSE(lua.DoString("x = 1"));
}

}  // namespace
