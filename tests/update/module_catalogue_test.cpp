#include "update/shared/module_catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/update/update_test_support.h"
#include "update/shared/versions_file.h"
#include "utility/text/xml_shape.h"

namespace {

namespace fs = std::filesystem;

const char kCatalogue[] = R"(<?xml version="1.0" encoding="gb2312"?>
<modules>
  <module key="Res" name="资源" type="1" desc="d" localpath="" netpath="Update/" temppath="Update\Temp\">
    <versions version="1.0" checksum="r1">
      <compatible version="0.9" checksum="r0"/>
      <compatible version="0.8" checksum="r00"/>
    </versions>
  </module>
  <module key="chess" name="象棋" type="2" desc="" localpath="games\" netpath="Update/Games/" temppath="Update\Temp\">
    <versions version="2.0" checksum="c2"/>
    <reqmodules>
      <module key="base" name="基础" type="0" desc="" localpath="" netpath="Update/" temppath="Update\Temp\">
        <versions version="1.2" checksum="abc"/>
        <reqmodules><module key="ignored"/></reqmodules>
      </module>
      <module key="Font" name="字体" type="0" desc="" localpath="" netpath="Update/" temppath="Update\Temp\"/>
    </reqmodules>
  </module>
  <module key="chess" name="second copy" type="2" desc="" localpath="" netpath="" temppath=""/>
  <module key="../escape" name="x" type="0" desc="" localpath="" netpath="" temppath=""/>
  <module key="abs" name="x" type="0" desc="" localpath="/etc/" netpath="" temppath=""/>
  <module key="up" name="x" type="0" desc="" localpath="" netpath="" temppath="..\..\"/>
  <module key="drive" name="x" type="0" desc="" localpath="C:\games\" netpath="" temppath=""/>
  <module key="req" name="x" type="0" desc="" localpath="" netpath="" temppath="">
    <reqmodules><module key="bad" localpath="games\..\..\"/></reqmodules>
  </module>
  <module key="last" name="x" type="0" desc="" localpath="" netpath="" temppath=""/>
</modules>
)";

TEST(ModuleCatalogueTest, ReadsModulesRequiredModulesAndVersions) {
  ModuleCatalogue catalogue;
  catalogue.SetLowerCaseKeys(true);
  ASSERT_TRUE(catalogue.LoadText(kCatalogue));
  // Res, chess, last: the repeated key keeps the first, unsafe names are left out.
  EXPECT_EQ(catalogue.Size(), 3u);
  for (const char* key : {"Res", "res", "RES"}) {
    const ModuleInfo* res = catalogue.Find(key);
    ASSERT_NE(res, nullptr) << key;
    EXPECT_EQ(res->key, "Res");
  }
  const ModuleInfo* res = catalogue.Find("res");
  EXPECT_EQ(res->checksum, "r1");
  ASSERT_EQ(res->compatible.size(), 2u);
  EXPECT_EQ(res->compatible[1].checksum, "r00");
  EXPECT_TRUE(res->lowerCaseKeys);
  EXPECT_EQ(res->result, kResultNone);

  const ModuleInfo* chess = catalogue.Find("chess");
  ASSERT_NE(chess, nullptr);
  EXPECT_EQ(chess->name, "象棋");
  EXPECT_EQ(chess->localpath, "games\\");
  ASSERT_EQ(chess->required.size(), 2u);
  EXPECT_EQ(chess->required[0].key, "base");
  EXPECT_EQ(chess->required[0].version, "1.2");
  EXPECT_TRUE(chess->required[0].required.empty());  // a required module's own are not read
  EXPECT_EQ(chess->required[1].checksum, "");        // no "versions"
  for (const char* unsafe : {"../escape", "abs", "up", "drive", "req"})
    EXPECT_EQ(catalogue.Find(unsafe), nullptr) << unsafe;
  EXPECT_NE(catalogue.Find("last"), nullptr);

  ModuleCatalogue exact;
  ASSERT_TRUE(exact.LoadText(kCatalogue));
  EXPECT_NE(exact.Find("Res"), nullptr);
  EXPECT_EQ(exact.Find("res"), nullptr);
}

TEST(ModuleCatalogueTest, BrokenTextsAndNonElements) {
  ModuleCatalogue catalogue;
  ASSERT_TRUE(catalogue.LoadText(kCatalogue));
  EXPECT_FALSE(catalogue.LoadText("<modules><module key='a'>"));  // does not parse
  EXPECT_EQ(catalogue.Size(), 0u);
  EXPECT_TRUE(catalogue.LoadText("<modules><other/></modules>"));  // no module: empty
  EXPECT_EQ(catalogue.Size(), 0u);
  // A comment among the modules ends the reading; those before it stay.
  EXPECT_FALSE(catalogue.LoadText("<m><module key='a'/><!-- note --><module key='b'/></m>"));
  EXPECT_NE(catalogue.Find("a"), nullptr);
  EXPECT_EQ(catalogue.Find("b"), nullptr);
  // Every following sibling counts as a module, whatever its name.
  EXPECT_TRUE(catalogue.LoadText("<m><x key='x'/><module key='a'/><other key='b'/></m>"));
  EXPECT_EQ(catalogue.Find("x"), nullptr);
  EXPECT_NE(catalogue.Find("b"), nullptr);
}

// A package may write the catalogue, which is read at every sign-in: a nesting deep enough
// to run the parser's recursion off the stack is refused before it parses; one within the
// bound still reads.
TEST(ModuleCatalogueTest, DeepNestingIsRefusedBeforeParsing) {
  auto nested = [](int levels) {
    std::string xml = "<modules><module key='a'/>";
    for (int i = 0; i < levels; ++i)
      xml += "<x>";
    for (int i = 0; i < levels; ++i)
      xml += "</x>";
    return xml + "</modules>";
  };
  ModuleCatalogue catalogue;
  ASSERT_TRUE(catalogue.LoadText(kCatalogue));
  EXPECT_FALSE(catalogue.LoadText(nested(1000000)));
  EXPECT_EQ(catalogue.Size(), 0u);
  EXPECT_FALSE(catalogue.LoadText(nested(int(Utility::kMaxXmlDepth))));
  EXPECT_TRUE(catalogue.LoadText(nested(int(Utility::kMaxXmlDepth) - 2)));
  EXPECT_NE(catalogue.Find("a"), nullptr);
}

TEST(ModuleCatalogueTest, LoadsTheEntryOutOfTheZip) {
  const fs::path folder = fs::temp_directory_path() / ("catalogue-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string zip = (folder / "versioncombine.zip").string();
  const std::string other = (folder / "other.zip").string();
  ASSERT_TRUE(updatetest::WriteCatalogueZip(zip, kCatalogue, "VersionCombine.XML"));
  ASSERT_TRUE(updatetest::WriteCatalogueZip(other, "x", "readme.txt"));

  ModuleCatalogue catalogue;
  EXPECT_FALSE(catalogue.Load(""));
  EXPECT_FALSE(catalogue.Load((folder / "missing.zip").string()));
  ASSERT_TRUE(catalogue.Load(zip));  // the entry's name is found without regard to case
  EXPECT_EQ(catalogue.Size(), 3u);
  EXPECT_FALSE(catalogue.Load(other));  // no catalogue inside: the earlier one stays
  EXPECT_EQ(catalogue.Size(), 3u);
  fs::remove_all(folder);
}

TEST(ModuleCatalogueTest, ComparesChecksumsWithTheInstalledFile) {
  const fs::path folder = fs::temp_directory_path() / ("compare-" + std::to_string(getpid()));
  fs::remove_all(folder);
  ModuleCatalogue catalogue;
  catalogue.SetLowerCaseKeys(true);
  ASSERT_TRUE(catalogue.LoadText(kCatalogue));
  VersionsFile installed(VersionsFilePath(folder.string() + "/"));
  installed.SetLowerCaseKeys(true);

  ModuleInfo chess = *catalogue.Find("chess");
  chess.CompareWith(installed, false);  // no file: every part with a checksum needs one
  EXPECT_TRUE(chess.needsUpdate);
  EXPECT_TRUE(chess.required[0].needsUpdate);
  EXPECT_FALSE(chess.required[1].needsUpdate);  // empty checksum on both sides
  EXPECT_EQ(chess.PartsNeedingUpdate(), 2);

  installed.SetVersion("chess", "2.0", "c2");
  installed.SetVersion("base", "0.1", "old");
  installed.SetVersion("Font", "1", "f");
  chess = *catalogue.Find("chess");
  chess.CompareWith(installed, false);
  EXPECT_FALSE(chess.needsUpdate);             // same checksum: versions are not compared
  EXPECT_TRUE(chess.required[0].needsUpdate);  // "old" differs from "abc"
  EXPECT_TRUE(chess.required[1].needsUpdate);  // "f" differs from none
  chess.CompareWith(installed, true);
  EXPECT_EQ(chess.PartsNeedingUpdate(), 3);
  fs::remove_all(folder);
}

TEST(ModuleCatalogueTest, KeyMatchingDirections) {
  ModuleInfo m;
  m.key = "chess";
  m.needsUpdate = true;
  m.required.resize(2);
  m.required[0].key = "base_v2";
  m.required[0].needsUpdate = true;
  m.required[1].key = "font";
  m.required[1].needsUpdate = false;
  struct Case {
    const char* key;
    bool contains;           // the key begins with the module's, or a needed part's begins with it
    const char* recordedIn;  // the module's key begins with the key, else a part's
    const char* versionOf;   // the whole key: the module's, else a part's
  } cases[] = {
      {"chess", true, "chess", "chess"},
      {"chess_extra", true, nullptr, nullptr},
      {"ches", false, "chess", nullptr},
      {"base", true, "base_v2", nullptr},
      {"base_v2", true, "base_v2", "base_v2"},
      {"font", false, "font", "font"},     // not needed: not contained, still recorded
      {"", true, "chess", nullptr},        // every key begins with the empty text
      {"CHESS", false, nullptr, nullptr},  // case matters without the flag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(m.Contains(c.key), c.contains);
    ModuleInfo copy = m;
    const ModuleInfo* part = copy.RecordResult(c.key, 1, "e");
    EXPECT_EQ(part ? part->key : "none", c.recordedIn ? c.recordedIn : "none");
    if (part) {
      EXPECT_EQ(part->result, 1);
      EXPECT_TRUE(part->resultReceived);
    }
    const ModuleInfo* v = m.PartForVersion(c.key);
    EXPECT_EQ(v ? v->key : "none", c.versionOf ? c.versionOf : "none");
  }
  m.lowerCaseKeys = true;
  EXPECT_TRUE(m.Contains("CHESS"));
  ASSERT_NE(m.PartForVersion("CHESS"), nullptr);
  EXPECT_EQ(m.PartForVersion("CHESS")->key, "chess");
  EXPECT_EQ(m.PartForVersion("Base_V2")->key, "base_v2");
  EXPECT_EQ(m.PartForVersion("CHESS_V"), nullptr);
  EXPECT_EQ(m.RecordResult("BASE", 0, "")->key, "base_v2");
  EXPECT_EQ(m.PendingParts(), 1);  // chess still waits; base_v2 has its result
}

}  // namespace
