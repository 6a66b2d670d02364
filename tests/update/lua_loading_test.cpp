// The Lua interpreter is loaded by the first script state, not with the program: the
// lobby's start runs no script and never maps it. Without it, no state opens and every
// script fails as a broken one does; the log and the standard error name the library once.
// Here, beside the tests of the downloaded catalogues those scripts come from, rather than
// among the script wrapper's own tests: that test program drives the interpreter itself and
// so maps it from its start.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_probe.h"
#include "tests/support/missing_library_cases.h"
#include "utility/files/library_problems.h"
#include "utility/files/lua_library.h"
#include "utility/files/lua_wrapper.h"

namespace {

// Where the test hands its scratch folder to the probe in the child.
constexpr char kFolderVariable[] = "LUA_LOADING_FOLDER";
constexpr char kScript[] = "games = { count = 3, name = 'cards' }";
// The Debian package that brings the interpreter.
constexpr char kPackage[] = "liblua5.1-0";

// A script's answers once it ran in a fresh state: its table read back by path.
bool RunsTheScript(CLuaWrapper& lua) {
  int count = 0;
  std::string name;
  return lua.Open() && lua.DoString(kScript) && lua.GetInt("games.count", count) &&
         lua.GetString("games.name", name) && count == 3 && name == "cards";
}

// Run only in the fresh child that the test below starts: no state was opened there.
// Passes when the interpreter is not mapped at first and is once a state runs a script.
TEST(LuaLoading, Probe) {
  if (!testsupport::InProbeChild("LuaLoading.Probe"))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheFirstScriptState";
  const bool atStart = testsupport::LibraryMapped("/liblua5.1.so");
  CLuaWrapper lua;
  const bool ran = RunsTheScript(lua);
  const bool afterState = testsupport::LibraryMapped("/liblua5.1.so");
  testsupport::EndProbe(!atStart && ran && afterState);
}

TEST(LuaLoading, NotLoadedUntilTheFirstScriptState) {
  EXPECT_EQ(testsupport::RunProbe("LuaLoading.Probe"),
            std::optional<int>(testsupport::kProbePassed));
}

// Run only in the child of the test below, with the interpreter named as the case the test
// handed over: no state opens, twice, a script and a read fail without one, the standard
// error tells once what is missing and which package brings it, and the same stays at hand
// for the lobby to tell its player.
TEST(LuaLoading, MissingProbe) {
  if (!testsupport::InProbeChild("LuaLoading.MissingProbe"))
    GTEST_SKIP() << "runs in the child of AMissingOrDamagedInterpreterIsNamedAndRunsNoScript";
  const std::string errors = testsupport::ProbeScratch::In(kFolderVariable) + "/stderr.txt";
  if (!std::freopen(errors.c_str(), "w", stderr))
    testsupport::EndProbe(false);
  const testsupport::MissingLibraryCase given = testsupport::CaseInProbe();
  Utility::SetLuaLibraryNameForTesting(given.library.c_str());
  CLuaWrapper first, second;
  const bool opened = first.Open() || second.Open();
  int count = 0;
  const bool ran = first.DoString(kScript) || first.GetInt("games.count", count);
  const platform::LibraryProblem problem = Utility::LuaLibraryProblem();
  std::fflush(stderr);
  std::ifstream in(errors);
  const std::string said{std::istreambuf_iterator<char>(in), {}};
  testsupport::EndProbe(
      !opened && !ran && count == 0 &&
      testsupport::TellsMissingLibrary(said, given, "no script is run", kPackage) &&
      testsupport::IsCaseProblem(problem, given, kPackage));
}

TEST(LuaLoading, AMissingOrDamagedInterpreterIsNamedAndRunsNoScript) {
  testsupport::ProbeScratch scratch(kFolderVariable, "lua_loading");
  // Here, where the interpreter loads, the script runs and nothing is missing.
  CLuaWrapper lua;
  ASSERT_TRUE(RunsTheScript(lua));
  EXPECT_FALSE(Utility::LuaLibraryProblem().Missing());
  EXPECT_EQ(testsupport::CasesTheProbeFails("LuaLoading.MissingProbe", scratch.dir,
                                            "liblua5.1.so.0", "luaL_error"),
            std::vector<std::string>{});
}

}  // namespace
