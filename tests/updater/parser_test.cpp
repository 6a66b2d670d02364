#include "updater/parser.h"

#include <gtest/gtest.h>

#include "tests/updater/updater_test_support.h"
#include "updater/downloader.h"
#include "updater/updater_log.h"
#include "utility/files/unzipper.h"
#include "utility/text/xml_shape.h"

namespace {

using namespace updatertest;

// An update of a few files built by the test centre, its list lying in the task's
// temporary folder as the downloader would leave it.
class ParserTest : public ::testing::Test {
 protected:
  void Build(const std::string& options = {}) {
    built_ = BuildUpdate(src_.Path(), out_.Path(), "Game", options);
    ASSERT_TRUE(built_.ok);
    fs::create_directories(program_ / GameTask::kTemp);
    fs::copy_file(out_ / "Game.xml.zip", program_ / "Update/Game/Game.xml.zip",
                  fs::copy_options::overwrite_existing);
  }
  std::shared_ptr<CUpdateTask> NewTask(int mode = kModeAll) {
    return manager_.GetTask(GameTask::Add(manager_, mode));
  }
  bool Parse(CUpdateTask& task) {
    return task.GetParser()->Parse(program_ / "Update/Game/Game.xml.zip");
  }
  std::string Installed(const std::string& rel) { return program_ / (GameTask::kLocal + rel); }

  ScratchFolder src_, out_, program_;
  CTaskManager manager_{program_.Path()};
  BuiltUpdate built_;
};

TEST_F(ParserTest, DecidesPerFileWhetherItNeedsAnUpdate) {
  struct Case {
    const char* rel;
    const char* content;
    const char* installed;  // nullptr: missing
    bool needs;
  } cases[] = {
      {"same.txt", "same", "same", false},
      {"missing.txt", "missing", nullptr, true},
      {"longer.txt", "new", "old content", true},
      {"samesize.txt", "abcd", "abce", true},
      {"sub/deep/same.txt", "deep", "deep", false},
      {"sub/deep/other.txt", "deep2", "DEEP2", true},
      {"upper.txt", "upper", "upper", true},  // the list gives its MD5 in upper case
      {"empty.txt", "", "", false},
  };
  for (const Case& c : cases) {
    WriteFile(src_ / c.rel, c.content);
    if (c.installed)
      WriteFile(Installed(c.rel), c.installed);
  }
  Build("--upper-md5 upper.txt");
  auto task = NewTask();
  ASSERT_TRUE(Parse(*task));

  std::map<std::string, bool> needed;
  for (const UpdateFileRecord& record : task->GetDownloads())
    needed[record.folder + record.name] = true;
  for (const Case& c : cases)
    EXPECT_EQ(needed.count(c.rel) == 1, c.needs) << c.rel;
  for (const UpdateFileRecord& record : task->GetDownloads()) {
    EXPECT_EQ(record.needsUpdate, 1);
    EXPECT_EQ(record.skip, 0);
  }

  // One state 1 per listed file, counting the zip sizes up to the total.
  std::vector<TaskStatus> statuses = Drain(*task);
  ASSERT_EQ(CountState(statuses, kTaskTesting), int(std::size(cases)));
  int64_t total = 0;
  for (auto& zip : built_.zips)
    total += zip.second.first;
  EXPECT_EQ(statuses.back().done, total);
  EXPECT_EQ(statuses.back().total, total);
  EXPECT_EQ(task->GetListVersion(), "1.0.0");
  EXPECT_EQ(task->GetListChecksum(), built_.listMd5);
}

TEST_F(ParserTest, NothingToUpdateWritesVersionCheckAndEndsCurrent) {
  WriteFile(src_ / "a.txt", "a");
  WriteFile(Installed("a.txt"), "a");
  Build();
  auto task = NewTask();
  EXPECT_FALSE(Parse(*task));
  EXPECT_EQ(Last(Drain(*task)).state, kTaskCurrent);
  EXPECT_EQ(ReadFile(Installed("version.check")), built_.listMd5);
}

TEST_F(ParserTest, UnusableListsFailWithTheirText) {
  struct Case {
    const char* name;
    const char* xml;
  } cases[] = {
      {"not xml", "this is <not xml"},
      {"no root", "<?xml version=\"1.0\"?>"},
      {"no directory", "<Update Version=\"1\"><Other/></Update>"},
      {"empty directory", "<Update Version=\"1\"><Directory></Directory></Update>"},
  };
  for (const Case& c : cases) {
    WriteFile(program_ / "Update/Game/Game.xml", c.xml);
    auto task = NewTask();
    EXPECT_FALSE(task->GetParser()->Parse(program_ / "Update/Game/Game.xml")) << c.name;
    TaskStatus last = Last(Drain(*task));
    EXPECT_EQ(last.state, kTaskFailed) << c.name;
    EXPECT_EQ(last.text, "无法加载列表文件!") << c.name;
  }
}

// A list is read before anything is checked: one nested a million levels deep, nested
// deeper than any folder tree, or holding more entries than any update, is refused before
// the tree parser sees it, with the list's own text.
TEST_F(ParserTest, DeepOrHugeListsAreRefusedBeforeParsing) {
  auto repeat = [](const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
      out += piece;
    return out;
  };
  const struct {
    const char* name;
    std::string xml;
    const char* logged;
  } cases[] = {
      {"a million levels", "<Update Version=\"1\"><Directory>" + repeat("<a>", 1000000),
       "列表文件的目录层次太深"},
      {"folders too deep",
       "<Update Version=\"1\"><Directory>" +
           repeat("<Directory Name=\"d\">", Utility::kMaxXmlDepth) + "<File Name=\"f\"/>" +
           repeat("</Directory>", Utility::kMaxXmlDepth) + "</Directory></Update>",
       "列表文件的目录层次太深"},
      // Read as UTF-8 (a byte-order mark), a lead byte takes the comment's '<' along: the
      // parser sees no comment but the nesting behind it, as does the measure.
      {"nesting behind a lead byte",
       "\xEF\xBB\xBF<Update Version=\"1\"><Directory>\xE0<!--" + repeat("<a>", 1000000) + "-->",
       "列表文件的目录层次太深"},
      {"nesting behind a lead byte and a CR LF",
       "\xEF\xBB\xBF<Update Version=\"1\"><Directory>\xE0\r\n<!--" + repeat("<a>", 1000000) + "-->",
       "列表文件的目录层次太深"},
      // Read as UTF-8, a lead byte takes the zero byte after it along and the parser reads
      // on past where the text would end as a C string: a zero byte is refused.
      {"nesting behind a lead byte and a zero byte",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Update Version=\"1\"><Directory>" +
           std::string("\xCE\0", 2) + repeat("<Directory>", 300000),
       "列表文件含有零字节"},
      {"too many entries",
       "<Update Version=\"1\"><Directory>" +
           repeat("<File Name=\"f\" Size=\"1\"/>", Parser::kMaxListElements) +
           "</Directory></Update>",
       "列表文件的条目太多"},
  };
  InitLogging(program_ / "novate.log");
  SetLogThreshold(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(program_ / "Update/Game/Game.xml", c.xml);
    auto task = NewTask();
    EXPECT_FALSE(task->GetParser()->Parse(program_ / "Update/Game/Game.xml"));
    TaskStatus last = Last(Drain(*task));
    EXPECT_EQ(last.state, kTaskFailed);
    EXPECT_EQ(last.text, "无法加载列表文件!");
    EXPECT_NE(ReadFile(program_ / "novate.log").find(c.logged), std::string::npos);
  }
  InitLogging("");
}

// Folders nested as deeply as the bound allows are walked without recursion, in document
// order, each file with its whole folder path.
TEST_F(ParserTest, DeepFoldersAreWalkedInDocumentOrder) {
  const int levels = int(Utility::kMaxXmlDepth) - 4;
  std::string xml = "<Update Version=\"3\"><Directory>";
  std::string folder;
  for (int i = 0; i < levels; ++i) {
    xml += "<Directory Name=\"d\">";
    folder += "d/";
  }
  xml += "<File Name=\"deep\" Size=\"1\" MD5=\"x\"/>";
  for (int i = 0; i < levels; ++i)
    xml += "</Directory>";
  xml += "<File Name=\"top\" Size=\"1\" MD5=\"x\"/></Directory></Update>";
  WriteFile(program_ / "Update/Game/Game.xml", xml);
  auto task = NewTask();
  ASSERT_TRUE(task->GetParser()->Parse(program_ / "Update/Game/Game.xml"));
  const auto& downloads = task->GetDownloads();
  ASSERT_EQ(downloads.size(), 2u);
  EXPECT_EQ(downloads[0].folder, folder);
  EXPECT_EQ(downloads[0].name, "deep");
  EXPECT_EQ(downloads[1].folder, "");
  EXPECT_EQ(downloads[1].name, "top");
}

TEST_F(ParserTest, CommentAsFirstChildListsNothing) {
  WriteFile(program_ / "Update/Game/Game.xml",
            "<Update Version=\"2\"><Directory><!-- none --><File Name=\"a\" Size=\"1\"/>"
            "</Directory></Update>");
  fs::create_directories(program_ / GameTask::kLocal);
  auto task = NewTask();
  EXPECT_FALSE(task->GetParser()->Parse(program_ / "Update/Game/Game.xml"));
  EXPECT_EQ(Last(Drain(*task)).state, kTaskCurrent);
  EXPECT_TRUE(fs::exists(Installed("version.check")));
}

TEST_F(ParserTest, DamagedListZipFallsBackToAnEarlierXml) {
  WriteFile(src_ / "a.txt", "a");
  Build();
  // An earlier run left the XML; this run's zip is damaged.
  ASSERT_TRUE(
      CUnzipper::UnzipArchive(program_ / "Update/Game/Game.xml.zip", program_ / "Update/Game"));
  WriteFile(program_ / "Update/Game/Game.xml.zip", "PK damaged");
  auto task = NewTask();
  EXPECT_TRUE(Parse(*task));
  ASSERT_EQ(task->GetDownloads().size(), 1u);
  EXPECT_EQ(task->GetDownloads()[0].name, "a.txt");
}

TEST_F(ParserTest, HostileNamesRefuseTheWholeList) {
  const char* names[] = {"../evil.txt", "/etc/evil", "a/b.txt", "a\\b.txt", "C:evil", "..", ""};
  WriteFile(src_ / "good.txt", "good");
  for (const char* name : names) {
    for (const char* kind : {"--hostile-name", "--hostile-folder"}) {
      if (std::string(kind) == "--hostile-folder" && std::string(name).empty())
        continue;  // a nameless folder adds nothing to the path
      std::string option = std::string(kind) + " '" + name + "'";
      Build(option);
      auto task = NewTask();
      EXPECT_FALSE(Parse(*task)) << option;
      TaskStatus last = Last(Drain(*task));
      EXPECT_EQ(last.state, kTaskFailed) << option;
      EXPECT_EQ(last.text.rfind("列表文件中的路径无效!(", 0), 0u) << option << " " << last.text;
      EXPECT_TRUE(task->GetDownloads().empty()) << option;
    }
  }
}

TEST_F(ParserTest, CancelledParseEndsStopped) {
  WriteFile(src_ / "a.txt", "a");
  Build();
  auto task = NewTask();
  ASSERT_TRUE(task->StartThread());
  task->StopThread();  // the worker may or may not have got far: the event stays set
  Drain(*task);
  EXPECT_FALSE(Parse(*task));
  TaskStatus last = Last(Drain(*task));
  EXPECT_EQ(last.state, kTaskStopped);
  EXPECT_EQ(last.text, "当前任务被取消!");
}

// The transfer choice: own zip or package, and copies already in the temporary folder.
TEST_F(ParserTest, TransferChoiceTakesPackagesAndKeepsValidCopies) {
  WriteFile(src_ / "own.txt", "own");
  WriteFile(src_ / "cached.txt", "cached");
  WriteFile(src_ / "stale.txt", "stale");
  WriteFile(src_ / "p/one.txt", "one");
  WriteFile(src_ / "p/two.txt", "two");
  WriteFile(src_ / "q/three.txt", "three");
  Build("--package pk=p/one.txt,p/two.txt --package pq=q/three.txt");
  // A valid own zip and a valid package lie in the temporary folder already; a damaged
  // copy of another zip does not count.
  fs::copy_file(out_ / "cached.txt.zip", program_ / "Update/Game/cached.txt.zip");
  fs::copy_file(out_ / "pq.zip", program_ / "Update/Game/pq.zip");
  WriteFile(program_ / "Update/Game/stale.txt.zip", "not the zip");

  auto task = NewTask();
  ASSERT_TRUE(Parse(*task));
  std::vector<UpdateFileRecord>& records = task->GetDownloads();
  task->GetDownloader()->PrepareDownloads(records);

  struct Expect {
    std::string name;
    int skip, inPackage, isPackage;
    std::string package;
  } expected[] = {
      {"cached.txt", 1, 0, 0, ""}, {"own.txt", 0, 0, 0, ""},     {"one.txt", 1, 1, 0, "pk"},
      {"two.txt", 1, 1, 0, "pk"},  {"three.txt", 1, 1, 0, "pq"}, {"stale.txt", 0, 0, 0, ""},
      {"pk", 0, 0, 1, ""},         {"pq", 1, 0, 1, ""},
  };
  std::map<std::string, const UpdateFileRecord*> byName;
  for (const UpdateFileRecord& record : records)
    byName[record.name] = &record;
  ASSERT_EQ(records.size(), std::size(expected));
  for (const Expect& e : expected) {
    ASSERT_TRUE(byName.count(e.name)) << e.name;
    const UpdateFileRecord& r = *byName[e.name];
    EXPECT_EQ(r.skip, e.skip) << e.name;
    EXPECT_EQ(r.inPackage, e.inPackage) << e.name;
    EXPECT_EQ(r.isPackage, e.isPackage) << e.name;
    EXPECT_EQ(r.packageName, e.package) << e.name;
  }
  // Package records come after every file record, in the order of their first file.
  EXPECT_EQ(records[records.size() - 2].name, "pk");
  EXPECT_EQ(records.back().name, "pq");
  // What remains to fetch: own.txt, stale.txt and pk.
  EXPECT_EQ(CDownLoader::GetBytesToDownload(records), built_.zips["own.txt.zip"].first +
                                                          built_.zips["stale.txt.zip"].first +
                                                          built_.zips["pk.zip"].first);
}

}  // namespace
