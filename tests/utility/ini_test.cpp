#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/clock.h"
#include "utility/files/ini_file.h"
#include "utility/files/ini_profile.h"

namespace {

namespace fs = std::filesystem;

class IniTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ini_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = std::string(pattern) + "/";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Write(const std::string& name, const std::string& contents) {
    std::ofstream(root_ + name, std::ios::binary) << contents;
    return root_ + name;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(root_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string root_;
};

TEST_F(IniTest, ProfileReadsLikeThePrivateProfileFunctions) {
  std::string path = Write("skin.ini",
                           "; comment\r\n"
                           "[Main]\r\n"
                           "  Title  =  \"  quoted  \"  \r\n"
                           "single='x'\r\n"
                           "half=\"open\r\n"
                           "inline=a ; not a comment\r\n"
                           "empty=\r\n"
                           "num=  -42abc\r\n"
                           "plus=+7\r\n"
                           "hex=0x10\r\n"
                           "word=abc\r\n"
                           "dup=first\r\n"
                           "dup=second\r\n"
                           "\xD6\xD0\xCE\xC4=\xBD\xF1\xCC\xEC\r\n"
                           "[main]\r\n"
                           "later=ignored\r\n"
                           "[ Other ]\r\n"
                           "num=7\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* text;
    int number;
  } cases[] = {
      {"main", "title", "  quoted  ", 0},  // blanks trimmed outside the quotes only
      {"MAIN", "single", "x", 0},
      {"main", "half", "\"open", 0},
      {"main", "inline", "a ; not a comment", 0},
      {"main", "empty", "", 0},
      {"main", "num", "-42abc", -42},
      {"main", "plus", "+7", 7},
      {"main", "hex", "0x10", 0},
      {"main", "word", "abc", 0},
      {"main", "dup", "first", 0},  // the first key counts
      {"main", "\xD6\xD0\xCE\xC4", "\xBD\xF1\xCC\xEC", 0},
      {"main", "later", "", 0},  // only the first [main] is searched
      {"other", "num", "7", 7},  // blanks inside the brackets trimmed
      {"main", "missing", "", 0},
      {"nosuch", "num", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniGetString(c.section, c.key, path), c.text) << c.section << "/" << c.key;
    EXPECT_EQ(IniGetInt(c.section, c.key, path), c.number) << c.section << "/" << c.key;
  }
  EXPECT_EQ(IniGetString("main", "title", root_ + "missing.ini"), "");
  EXPECT_EQ(IniGetInt("main", "num", root_ + "missing.ini"), 0);
}

TEST_F(IniTest, StringValuesAreCutAt1023BytesWithoutSplittingACharacter) {
  std::string ascii(1500, 'a');
  std::string chinese = "x";
  for (int i = 0; i < 700; ++i)
    chinese += "\xD6\xD0";
  std::string path = Write("long.ini", "[s]\nascii=" + ascii + "\nchinese=" + chinese + "\n");
  EXPECT_EQ(IniGetString("s", "ascii", path), std::string(1023, 'a'));
  std::string cut = IniGetString("s", "chinese", path);
  EXPECT_EQ(cut.size(), 1023u);  // "x" and 511 whole characters
  EXPECT_EQ(cut, chinese.substr(0, 1023));
}

TEST_F(IniTest, CompositeValues) {
  std::string path = Write("c.ini",
                           "[c]\n"
                           "red=255,0,0\n"
                           "mixed=1,2,300\n"
                           "two=255,0\n"
                           "four=255,0,0,0\n"
                           "rect=10,20,100,50\n"
                           "rect3=10,20,100\n"
                           "rectcomma=1,2,3,\n"
                           "point=5,6\n"
                           "one=5\n"
                           "pointcomma=5,\n"
                           "toolong=1,2,3" +
                               std::string(70, ' ') + ",4\n");
  EXPECT_EQ(IniGetColor("c", "red", path), 255u);
  EXPECT_EQ(IniGetColor("c", "mixed", path), platform::MakeRgb(1, 2, 300 & 0xFF));
  EXPECT_EQ(IniGetColor("c", "two", path), 0u);
  EXPECT_EQ(IniGetColor("c", "four", path), 0u);
  EXPECT_EQ(IniGetColor("c", "toolong", path), platform::MakeRgb(1, 2, 3));  // cut at 63

  platform::Rect r = IniGetRect("c", "rect", path);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 110);
  EXPECT_EQ(r.bottom, 70);
  platform::Rect z{1, 1, 1, 1};
  IniGetRect("c", "rect3", path, &z);
  EXPECT_EQ(z.left + z.top + z.right + z.bottom, 0);
  r = IniGetRect("c", "rectcomma", path);  // four fields, the last empty: h = 0
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.bottom, 2);

  platform::Point p{9, 9};
  IniGetPoint("c", "point", path, &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  IniGetPoint("c", "one", path, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  p = IniReadPoint("c", "pointcomma", path);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 0);
  p = IniReadPoint("c", "missing", path);
  EXPECT_EQ(p.x + p.y, 0);
}

TEST_F(IniTest, WriterCreatesAndUpdatesInPlace) {
  std::string path = root_ + "user.ini";
  EXPECT_TRUE(IniWriteString("roomset", "pwd", "abc", path));
  EXPECT_EQ(Read("user.ini"), "[roomset]\r\npwd=abc\r\n");
  EXPECT_TRUE(IniWriteString("ROOMSET", "Vol", "5", path));
  EXPECT_TRUE(IniWriteString("sound", "on", "1", path));
  EXPECT_TRUE(IniWriteString("roomset", "PWD", "xyz", path));  // keeps place and spelling
  EXPECT_EQ(Read("user.ini"), "[roomset]\r\npwd=xyz\r\nVol=5\r\n[sound]\r\non=1\r\n");
  EXPECT_EQ(IniGetString("roomset", "pwd", path), "xyz");
  EXPECT_EQ(IniGetInt("ROOMSET", "vol", path), 5);

  // An existing file keeps its "\n" line ends, comments and blank lines.
  std::string unix = Write("unix.ini", "; head\n[a]\nk=1\n\n[b]\nk=2\n");
  EXPECT_TRUE(IniWriteString("a", "new", "v", unix));
  EXPECT_EQ(Read("unix.ini"), "; head\n[a]\nk=1\nnew=v\n\n[b]\nk=2\n");

  // Nothing may smuggle in a line of its own.
  EXPECT_FALSE(IniWriteString("a", "k", "1\r\n[evil]", unix));
  EXPECT_FALSE(IniWriteString("a]x", "k", "1", unix));
  EXPECT_FALSE(IniWriteString("a", "k=v", "1", unix));
  EXPECT_FALSE(IniWriteString("a", "k", "v", root_ + "no/such/folder.ini"));
  EXPECT_EQ(IniGetString("evil", "k", unix), "");
}

TEST_F(IniTest, IniFileReadsSectionsEntriesAndComments) {
  Write("f.ini",
        "; header one\n"
        "#header two\n"
        "a=1\n"
        "[S]\r\n"
        "b = 2  \r\n"
        "; about S\n"
        "Name=first\n"
        "name=second\n"
        "v=x;y#z\n"
        "[T\n"
        "[weird]name]\n"
        "c=3\n"
        "nothing here\n");
  CIniFile ini(root_ + "f.ini");
  ASSERT_TRUE(ini.ReadFile());
  EXPECT_EQ(ini.GetHeaderComment(0), " header one");
  EXPECT_EQ(ini.GetHeaderComment(1), "header two");
  EXPECT_EQ(ini.GetHeaderComment(2), "");
  ASSERT_EQ(ini.GetSectionCount(), 3);
  EXPECT_EQ(ini.GetSectionName(0), "");
  EXPECT_EQ(ini.GetValue("", "a"), "1");
  EXPECT_EQ(ini.GetValue("s", "B"), "2");
  EXPECT_EQ(ini.GetEntryCount("S"), 3);
  EXPECT_EQ(ini.GetEntryName("S", 1), "Name");     // the first spelling is kept
  EXPECT_EQ(ini.GetValue("S", "NAME"), "second");  // the later value wins
  EXPECT_EQ(ini.GetValue("S", "v"), "x;y#z");
  EXPECT_EQ(ini.GetSectionComment("S", 0), " about S");
  EXPECT_EQ(ini.GetSectionName(2), "weird]name");  // up to the last ']'
  EXPECT_EQ(ini.GetValue("weird]name", "c"), "3");
  EXPECT_EQ(ini.GetValue("S", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.GetValue(1, 0), "2");
  EXPECT_EQ(ini.GetValue(1, 9), "");
  EXPECT_EQ(ini.GetEntryName(7, 0), "");
}

TEST_F(IniTest, IniFileParseFailuresAndRepeatedSections) {
  struct Case {
    const char* contents;
    bool result;
    const char* printed;
    int sections;
  } cases[] = {
      {"[S]\nk=1\n\tx=2\n", false, "Failing on char 9\n", 1},
      {"[S]\nk=1\n\x7F\n", false, "Failing on char 127\n", 1},
      {"[S]\n\xD6\xD0=1\n", true, "", 1},  // a GBK lead byte counts as printable
      {"; only\n# comments\n", false, "", 0},
      {"", false, "", 0},
      {"[S]\na=1\n[S]\nb=2\n", true, "", 2},
  };
  for (const Case& c : cases) {
    Write("p.ini", c.contents);
    CIniFile ini(root_ + "p.ini");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ini.ReadFile(), c.result) << c.contents;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.contents;
    EXPECT_EQ(ini.GetSectionCount(), c.sections) << c.contents;
  }
  // The repeated header leaves an empty section; entries went to the first.
  CIniFile ini(root_ + "p.ini");
  ASSERT_TRUE(ini.ReadFile());
  EXPECT_EQ(ini.GetEntryCount(0), 2);
  EXPECT_EQ(ini.GetEntryCount(1), 0);
  ASSERT_TRUE(ini.WriteFile());
  EXPECT_EQ(Read("p.ini"), "[S]\r\na=1\r\nb=2\r\n\r\n[S]\r\n\r\n");

  CIniFile comments(root_ + "c.ini");
  Write("c.ini", "; keep me\n");
  EXPECT_FALSE(comments.ReadFile());
  EXPECT_EQ(comments.GetHeaderComment(0), " keep me");
  CIniFile missing(root_ + "nothing.ini");
  EXPECT_FALSE(missing.ReadFile());
}

TEST_F(IniTest, IniFileValuesAndEditing) {
  CIniFile ini(root_ + "e.ini");
  EXPECT_FALSE(ini.SetValue("S", "k", "v", false));
  EXPECT_TRUE(ini.SetValue("S", "k", "12abc"));
  EXPECT_FALSE(ini.SetValue("S", "other", "v", false));
  EXPECT_TRUE(ini.SetValue("s", "K", "12abc", false));
  EXPECT_EQ(ini.GetValueI("S", "k", 5), 12);
  EXPECT_TRUE(ini.SetValue("S", "word", "abc"));
  EXPECT_EQ(ini.GetValueI("S", "word", 5), 0);
  EXPECT_EQ(ini.GetValueI("S", "missing", 5), 5);
  EXPECT_EQ(ini.GetValueF("S", "missing", 2.5), 2.5);  // "%f" always has a decimal point
  EXPECT_TRUE(ini.SetValueF("S", "f", 1.25));
  EXPECT_EQ(ini.GetValue("S", "f"), "1.250000");
  EXPECT_TRUE(ini.SetValueI("New", "i", -3));
  EXPECT_EQ(ini.GetValue("new", "i"), "-3");
  EXPECT_TRUE(ini.SetValueV("S", "v", "%d-%s", 7, "x"));
  int a = 0, b = 0;
  EXPECT_TRUE(ini.SetValue("S", "pair", "3 4"));
  EXPECT_EQ(ini.GetValueV("S", "pair", "%d %d", &a, &b), 2);
  EXPECT_EQ(a + b, 7);
  EXPECT_EQ(ini.GetValueV("S", "missing", "%d", &a), 0);
  std::string huge(5000, 'q');
  EXPECT_TRUE(ini.SetValueV("S", "huge", "%s", huge.c_str()));
  EXPECT_EQ(ini.GetValue("S", "huge").size(), 2047u);

  ini.AddHeaderComment("top");
  EXPECT_TRUE(ini.AddSectionComment("S", "about"));
  EXPECT_FALSE(ini.AddSectionComment("nosuch", "x"));
  EXPECT_TRUE(ini.DeleteValue("S", "word"));
  EXPECT_FALSE(ini.DeleteValue("S", "word"));
  EXPECT_TRUE(ini.DeleteSection("new"));
  EXPECT_FALSE(ini.DeleteSection("new"));
  ASSERT_TRUE(ini.DeleteValue("S", "huge"));
  ASSERT_TRUE(ini.WriteFile());
  EXPECT_EQ(Read("e.ini"),
            ";top\r\n\r\n[S]\r\n;about\r\nk=12abc\r\nf=1.250000\r\nv=7-x\r\npair=3 4\r\n\r\n");

  CIniFile again(root_ + "e.ini");
  ASSERT_TRUE(again.ReadFile());
  EXPECT_EQ(again.GetValue("S", "v"), "7-x");
  EXPECT_EQ(again.GetSectionComment("S", 0), "about");
  EXPECT_TRUE(again.DeleteSectionComments("S"));
  EXPECT_EQ(again.GetSectionCommentCount("S"), 0);
  EXPECT_FALSE(again.DeleteHeaderComment(3));
  EXPECT_TRUE(again.DeleteHeaderComment(0));
  again.Erase();
  EXPECT_EQ(again.GetSectionCount(), 0);
  EXPECT_FALSE(CIniFile(root_ + "no/dir/x.ini").WriteFile());
}

// Lookups go through indexes of the folded names: after removals shift the entries and
// sections, and with repeated names, each name still finds its first holder.
TEST_F(IniTest, IniFileFindsNamesAfterRemovalsAndRepeats) {
  Write("r.ini",
        "[S]\na=1\nb=2\nc=3\n"
        "[s]\n"
        "[T]\nx=9\n"
        // A double-byte name whose second byte is 'A' differs from the one with 'a'.
        "[G]\n\xD6\x41=upper\n\xD6\x61=lower\nAb=first\naB=second\n");
  CIniFile ini(root_ + "r.ini");
  ASSERT_TRUE(ini.ReadFile());
  ASSERT_EQ(ini.GetSectionCount(), 4);
  EXPECT_EQ(ini.GetValue("G", "\xD6\x41"), "upper");
  EXPECT_EQ(ini.GetValue("g", "\xD6\x61"), "lower");
  EXPECT_EQ(ini.GetEntryCount("G"), 3);
  EXPECT_EQ(ini.GetValue("G", "AB"), "second");

  EXPECT_TRUE(ini.DeleteValue("S", "a"));
  EXPECT_EQ(ini.FindEntry(0, "b"), 0);
  EXPECT_EQ(ini.FindEntry(0, "C"), 1);
  EXPECT_EQ(ini.FindEntry(0, "a"), -1);
  EXPECT_TRUE(ini.SetValue("S", "A", "again"));
  EXPECT_EQ(ini.FindEntry(0, "a"), 2);
  EXPECT_EQ(ini.GetEntryName(0, 2), "A");

  // The first [S] goes: the repeated, empty one is now the section of the name.
  EXPECT_TRUE(ini.DeleteSection("S"));
  EXPECT_EQ(ini.FindSection("S"), 0);
  EXPECT_EQ(ini.GetSectionName(0), "s");
  EXPECT_EQ(ini.GetEntryCount("S"), 0);
  EXPECT_EQ(ini.FindSection("t"), 1);
  EXPECT_EQ(ini.GetValue("T", "x"), "9");
  EXPECT_FALSE(ini.SetValue("S", "k", "v", false));
  EXPECT_TRUE(ini.DeleteSection("S"));
  EXPECT_EQ(ini.FindSection("S"), -1);
  EXPECT_EQ(ini.FindSection("G"), 1);
  ini.Erase();
  EXPECT_EQ(ini.FindSection("T"), -1);
  EXPECT_EQ(ini.AddSection("T"), 0);
  EXPECT_EQ(ini.FindSection("t"), 0);
}

// A package may write settings files that are read at every sign-in: reading takes time in
// proportion to the keys (a scan per key took minutes here), and a file too big to be a
// settings file is refused by every reader, and never replaced by a writer.
TEST_F(IniTest, IniFileReadsManyKeysQuicklyAndRefusesHugeFiles) {
  constexpr int kKeys = 100000;
  std::string text = "[S]\n";
  for (int i = 0; i < kKeys; ++i)
    text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  Write("many.ini", text);
  // Processor time, not the wall clock: a loaded machine's waits are not the reader's work.
  const uint64_t start = platform::ThreadCpuNs();
  CIniFile many(root_ + "many.ini");
  ASSERT_TRUE(many.ReadFile());
  EXPECT_EQ(many.GetValueI("s", "KEY99999"), 99999);
  // Generous: the scan per key took over half a minute.
  EXPECT_LT(platform::ThreadCpuNs() - start, uint64_t(10'000'000'000));
  EXPECT_EQ(many.GetEntryCount("S"), kKeys);

  const std::string big = Write("big.ini", "[S]\nk=1\n");
  fs::resize_file(big, CIniFile::kMaxFileBytes + 1);
  CIniFile ini(big);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ini.ReadFile());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "refused before any line is read";
  EXPECT_EQ(ini.GetSectionCount(), 0);
  EXPECT_EQ(IniGetString("S", "k", big), "");
  EXPECT_EQ(IniGetInt("S", "k", big), 0);
  EXPECT_FALSE(IniWriteString("S", "k", "2", big));
  EXPECT_EQ(fs::file_size(big), CIniFile::kMaxFileBytes + 1) << "the file is left as it was";
}

// A settings file of short lines, `bytes` long, whose [S] holds key0 .. key(keys - 1).
std::string ManyLines(size_t bytes, int keys) {
  std::string text = "[S]\n";
  for (int i = 0; i < keys; ++i)
    text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  text += "[filler]\n";
  while (text.size() < bytes)
    text += "f=1\n";
  return text;
}

void MakeOld(const std::string& path) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(5));
}

TEST_F(IniTest, ProfileReadsOfABigFileReadItOnce) {
  constexpr int kKeys = 2000;
  const std::string path = Write("big.ini", ManyLines(size_t(2) << 20, kKeys));
  MakeOld(path);
  const auto start = std::chrono::steady_clock::now();
  long long sum = 0;
  for (int i = 0; i < kKeys; ++i)
    sum += IniGetInt("s", "key" + std::to_string(i), path);
  EXPECT_EQ(sum, (long long)(kKeys - 1) * kKeys / 2);
  // Generous for a loaded machine: a read and split of the whole file per key took minutes.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

  // The reader for many keys reads a file that has just been written once as well.
  const std::string fresh = Write("fresh.ini", ManyLines(size_t(2) << 20, kKeys));
  const auto again = std::chrono::steady_clock::now();
  const IniProfileReader reader(fresh);
  sum = 0;
  for (int i = 0; i < kKeys; ++i)
    sum += reader.GetInt("S", "KEY" + std::to_string(i));
  EXPECT_EQ(sum, (long long)(kKeys - 1) * kKeys / 2);
  EXPECT_EQ(reader.GetString("filler", "f"), "1");
  EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::seconds(60));
}

TEST_F(IniTest, OneKeyOfAFileTooBigToKeepIsFoundByTheSameRules) {
  // 600,000 keys index to more than the cache keeps: after the first read, a read of one key
  // scans for it instead of indexing the file again, and must answer as the index does.
  std::string text = "[S]\nkey1=\"quoted\"\nkey2=2\n[s]\nkey3=3\n[filler]\n";
  for (int i = 0; i < 600000; ++i)
    text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  const std::string path = Write("huge.ini", text);
  MakeOld(path);
  for (int round = 0; round < 2; ++round) {  // the first read indexes it, the second scans
    SCOPED_TRACE(round);
    EXPECT_EQ(IniGetString("s", "KEY1", path), "quoted");
    EXPECT_EQ(IniGetInt("S", "key2", path), 2);
    EXPECT_EQ(IniGetString("S", "key3", path), "") << "only the first section of a name counts";
    EXPECT_EQ(IniGetInt("filler", "k599999", path), 599999);
    EXPECT_EQ(IniGetString("filler", "missing", path), "");
  }
  const IniProfileReader reader(path);
  EXPECT_EQ(reader.GetString("s", "key1"), "quoted");
  EXPECT_EQ(reader.GetInt("FILLER", "K17"), 17);
}

TEST_F(IniTest, ProfileReadsSeeEveryChangeOfAFile) {
  const struct {
    const char* name;
    bool old;  // the file had not changed for minutes when first read
    void (*change)(const std::string& path);
  } cases[] = {
      {"rewritten in place within the same instant", false,
       [](const std::string& path) { std::ofstream(path, std::ios::binary) << "[S]\nv=2\n"; }},
      {"rewritten in place, its time put back", true,
       [](const std::string& path) {
         const auto time = fs::last_write_time(path);
         std::ofstream(path, std::ios::binary) << "[S]\nv=2\n";
         fs::last_write_time(path, time);
       }},
      {"written by the profile writer", true,
       [](const std::string& path) { ASSERT_TRUE(IniWriteString("S", "v", "2", path)); }},
      {"replaced by another file", true,
       [](const std::string& path) {
         std::ofstream(path + ".new", std::ios::binary) << "[S]\nv=2\n";
         fs::rename(path + ".new", path);
       }},
      {"removed", true, [](const std::string& path) { fs::remove(path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("change.ini", "[S]\nv=1\n");
    if (c.old)
      MakeOld(path);
    ASSERT_EQ(IniGetString("S", "v", path), "1");
    ASSERT_EQ(IniGetString("S", "v", path), "1");
    c.change(path);
    EXPECT_EQ(IniGetString("S", "v", path), fs::exists(path) ? "2" : "");
  }
}

// Within a batch a file is read once, however young: a change made meanwhile (here, one a
// read outside a batch sees at once, as above) shows only after the batch; a missing file
// stays missing, and files of other threads are not the batch's.
TEST_F(IniTest, ABatchReadsEachFileOnce) {
  const std::string path = Write("young.ini", "[S]\nv=1\nw=x\n");
  const std::string missing = root_ + "missing.ini";
  {
    IniReadBatch batch;
    EXPECT_EQ(IniGetString("S", "v", path), "1");
    EXPECT_EQ(IniGetInt("S", "v", missing), 0);
    std::ofstream(path, std::ios::binary) << "[S]\nv=2\nw=y\n";
    std::ofstream(missing, std::ios::binary) << "[S]\nv=3\n";
    {
      IniReadBatch inner;
      EXPECT_EQ(IniGetString("S", "w", path), "x") << "read once for the outer batch";
    }
    EXPECT_EQ(IniGetInt("S", "v", path), 1);
    EXPECT_EQ(IniGetString("s", "W", path), "x");
    EXPECT_EQ(IniGetInt("S", "v", missing), 0);
    std::string other;
    std::thread([&] { other = IniGetString("S", "v", path); }).join();
    EXPECT_EQ(other, "2") << "another thread reads the file as it is";
  }
  EXPECT_EQ(IniGetString("S", "v", path), "2");
  EXPECT_EQ(IniGetInt("S", "v", missing), 3);
}

}  // namespace
