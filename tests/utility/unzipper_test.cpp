// CUnzipper over archives built at test time: by Python's zipfile (an independent writer)
// and by minizip's writer for GBK names, unsafe names and a damaged entry.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/utility/zip_writer.h"
#include "utility/files/unzipper.h"

namespace fs = std::filesystem;

namespace {

// Plain literals in this code are GBK, while names on disk are UTF-8. A u8 literal gives the UTF-8
// bytes, and the cast only changes their type so that they fit a std::string and a path.
std::string U8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

// Returns the bytes as they are on disk. A file that cannot be opened gives an empty string, so a
// comparison with non-empty contents also proves that the file exists.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One entry for MakeZip. A folder is given a name ending in a slash and no data; method 0 stores
// the data uncompressed, which lets a test find and change it inside the archive.
struct Entry {
  std::string name;  // raw bytes as stored in the archive
  std::string data{};
  bool folder = false;
  int method = Z_DEFLATED;
};

class UnzipperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep the folders of tests running side by side apart.
    // What an earlier run left under the same name is removed first, as many tests assert that a
    // file does not exist.
    root_ = fs::temp_directory_path() /
            ("unzip_test_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "out");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Writes an archive with minizip's writer; names go in as raw bytes (GBK here).
  std::string MakeZip(const std::string& file, const std::vector<Entry>& entries) {
    std::string path = (root_ / file).string();
    // This function returns a value, so it cannot use the ASSERT macros, which need a void
    // function. Without the writer the failure is recorded and the path comes back with no archive
    // made there.
    const testzip::Writer* const writer = testzip::LoadWriter();
    EXPECT_NE(writer, nullptr);
    if (!writer)
      return path;
    zipFile zf = writer->open(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zf, nullptr);
    for (const Entry& e : entries) {
      zip_fileinfo info{};
      // The fields run from seconds up to the year, and the month counts from 0, so 4 is May.
      info.tmz_date = {0, 30, 10, 6, 4, 2024};  // 2024-05-06 10:30:00
      if (e.folder)
        info.external_fa = 0x10;
      // A folder has no data to compress, so it is stored whatever its method says.
      EXPECT_EQ(writer->openNewFile(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    e.folder ? 0 : e.method, Z_DEFAULT_COMPRESSION, 0),
                ZIP_OK);
      if (!e.data.empty()) {
        EXPECT_EQ(writer->write(zf, e.data.data(), unsigned(e.data.size())), ZIP_OK);
      }
      EXPECT_EQ(writer->closeFile(zf), ZIP_OK);
    }
    // Closing writes the central directory, which the reader needs to find the entries; the file
    // is a usable archive only after this.
    EXPECT_EQ(writer->close(zf, nullptr), ZIP_OK);
    return path;
  }

  // Runs the script and returns the shell's status, which is 0 when Python succeeded. The
  // temporary stream closes at the end of its statement, so the script is wholly on disk before
  // Python starts.
  int RunPython(const std::string& script) {
    fs::path file = root_ / "make.py";
    std::ofstream(file) << script;
    return std::system(("python3 " + file.string()).c_str());
  }

  fs::path root_;
};

TEST_F(UnzipperTest, PythonArchiveWithFoldersUtf8NamesAndDates) {
  std::string zip = (root_ / "pkg.zip").string();
  std::string py = R"(
import zipfile, time, sys
z = zipfile.ZipFile(')" +
                   zip + R"(', 'w', zipfile.ZIP_DEFLATED)
d = zipfile.ZipInfo('config/', (2024, 5, 7, 21, 3, 10)); d.external_attr = 0x10 | (0o40755 << 16)
z.writestr(d, b'')
z.writestr(zipfile.ZipInfo('config/a.ini', (2024, 5, 7, 21, 3, 10)), b'[config]\nport=1\n' * 50)
z.writestr(zipfile.ZipInfo('a/b/c/deep.txt', (2023, 12, 31, 23, 59, 58)), b'deep')
z.writestr(zipfile.ZipInfo('\u6e38\u620f/\u8bf4\u660e.txt', (2024, 1, 2, 3, 4, 6)),
           '\u4e2d\u6587'.encode('gbk'))
z.close()
with open(')" + (root_ / "expected_time").string() +
                   R"(', 'w') as f:
    f.write(str(int(time.mktime((2024, 5, 7, 21, 3, 10, 0, 0, -1)))))
)";
  ASSERT_EQ(RunPython(py), 0);

  std::string out = (root_ / "out").string();
  ASSERT_TRUE(CUnzipper::UnzipArchive(zip, out, false));
  EXPECT_TRUE(fs::is_directory(root_ / "out" / "config"));
  // The two lines that Python repeats 50 times are 9 and 7 bytes long with their line ends, so 16
  // together.
  EXPECT_EQ(ReadFile(root_ / "out" / "config" / "a.ini").size(), 16u * 50);
  EXPECT_EQ(ReadFile(root_ / "out" / "a" / "b" / "c" / "deep.txt"), "deep");
  // The UTF-8 name in the archive becomes the same UTF-8 name on disk.
  EXPECT_EQ(ReadFile(root_ / "out" / U8(u8"游戏") / U8(u8"说明.txt")), "中文");

  // a.ini carries the stored date, read as local time.
  struct stat st;
  ASSERT_EQ(stat((root_ / "out" / "config" / "a.ini").c_str(), &st), 0);
  // Zip dates have a resolution of two seconds; the stored 10 seconds are even, so the comparison
  // can be exact.
  EXPECT_EQ(int64_t(st.st_mtime), std::stoll(ReadFile(root_ / "expected_time")));

  // The entry names read back as GBK.
  CUnzipper unzipper(zip);
  // Entries are numbered from 0 in the order they were written: the folder is 0 and the file with
  // the Chinese name is 3.
  ASSERT_EQ(unzipper.GetEntryCount(), 4);
  UnzipEntryInfo info;
  ASSERT_TRUE(unzipper.GetEntryInfo(3, info));
  EXPECT_EQ(info.name, "游戏/说明.txt");  // a GBK literal
  EXPECT_FALSE(info.isFolder);
  ASSERT_TRUE(unzipper.GetEntryInfo(0, info));
  EXPECT_TRUE(info.isFolder);
  // With no folder set, the output folder is derived from the archive's own path by dropping the
  // extension.
  EXPECT_EQ(unzipper.GetOutputFolder(), (root_ / "pkg").string());
}

TEST_F(UnzipperTest, GbkNamesBackslashesLookupAndFlatExtraction) {
  // "俓" has 0x5C as its trail byte: it must not be taken for a separator.
  std::string zip = MakeZip("gbk.zip", {{"游戏\\俓\\规则.txt", "rules"},
                                        {"a.txt", "top"},
                                        {"x\\y\\z.txt", "zed"},
                                        {"x/B.TXT", "bee"}});
  CUnzipper unzipper(zip);
  ASSERT_EQ(unzipper.GetEntryCount(), 4);
  // Four entries have the indices 0 to 3, so 4 is the first one out of range.
  EXPECT_FALSE(unzipper.GotoEntry(4));
  EXPECT_FALSE(unzipper.GotoEntry(-1));
  UnzipEntryInfo info;
  ASSERT_TRUE(unzipper.GetEntryInfo(0, info));
  // The two separating backslashes became slashes, while the 0x5C inside the second character
  // stayed. A replacement byte by byte would break that character.
  EXPECT_EQ(info.name, "游戏/俓/规则.txt");
  // The upper half of the DOS value is the date: years since 1980 from bit 9, the month from bit
  // 5, the day below. For 2024-05-06 that is 44 * 512 + 5 * 32 + 6 = 22694.
  EXPECT_EQ(info.dosDateTime >> 16, uint32_t((2024 - 1980) << 9 | 5 << 5 | 6));

  // Letter case does not matter in a lookup, and either slash is accepted. With ignoreFolders set,
  // only the last part of an entry's name is compared, so "b.txt" finds "x/B.TXT" with it and
  // nothing without it.
  struct Lookup {
    const char* name;
    bool ignoreFolders;
    bool found;
    const char* entry;
  } lookups[] = {
      {"A.TXT", false, true, "a.txt"},
      {"b.txt", false, false, ""},
      {"b.txt", true, true, "x/B.TXT"},
      {"X\\Y\\Z.TXT", false, true, "x/y/z.txt"},
      {"游戏/俓/规则.TXT", false, true, "游戏/俓/规则.txt"},
      {"z.txt", true, true, "x/y/z.txt"},
  };
  for (const Lookup& l : lookups) {
    EXPECT_EQ(unzipper.LocateEntry(l.name, l.ignoreFolders), l.found) << l.name;
    if (l.found) {
      // A successful lookup also makes the entry the current one, which is what the calls on the
      // current entry then work on.
      ASSERT_TRUE(unzipper.GetCurrentEntryInfo(info));
      EXPECT_EQ(info.name, l.entry);
    }
  }

  std::string out = (root_ / "out").string();
  ASSERT_TRUE(unzipper.UnzipTo(out, false));
  EXPECT_EQ(ReadFile(root_ / "out" / U8(u8"游戏") / U8(u8"俓") / U8(u8"规则.txt")), "rules");
  EXPECT_EQ(ReadFile(root_ / "out" / "x" / "y" / "z.txt"), "zed");

  std::string flat = (root_ / "flat").string();
  // With the flag set, files go straight into the target under the last part of their names; the
  // target folder did not exist and is made.
  ASSERT_TRUE(unzipper.UnzipTo(flat, true));
  EXPECT_EQ(ReadFile(root_ / "flat" / "z.txt"), "zed");
  EXPECT_EQ(ReadFile(root_ / "flat" / U8(u8"规则.txt")), "rules");
  EXPECT_FALSE(fs::exists(root_ / "flat" / "x"));

  // Extraction replaces an existing read-only file.
  fs::path top = root_ / "out" / "a.txt";
  std::ofstream(top) << "old contents";
  // The file is made read-only so that simply opening it for writing would fail for an ordinary
  // user.
  chmod(top.c_str(), 0444);
  ASSERT_TRUE(unzipper.LocateEntry("a.txt", false));
  ASSERT_TRUE(unzipper.UnzipFile(out, false));
  EXPECT_EQ(ReadFile(top), "top");
}

TEST_F(UnzipperTest, FlatExtractionStillMakesTheFolderEntries) {
  // The flag shortens the names of files only; a folder entry is made under the target.
  std::string zip =
      MakeZip("folders.zip", {{"config/", "", true}, {"config/a.ini", "x=1"}, {"b.txt", "b"}});
  ASSERT_TRUE(CUnzipper::UnzipArchive(zip, (root_ / "flat").string(), true));
  EXPECT_TRUE(fs::is_directory(root_ / "flat" / "config"));
  EXPECT_EQ(ReadFile(root_ / "flat" / "a.ini"), "x=1");
  EXPECT_FALSE(fs::exists(root_ / "flat" / "config" / "a.ini"));
  EXPECT_EQ(ReadFile(root_ / "flat" / "b.txt"), "b");
}

TEST_F(UnzipperTest, ExistingFoldersAreReusedWhateverTheirCase) {
  fs::create_directories(root_ / "out" / "Config");
  std::string zip = MakeZip("case.zip", {{"config/", "", true}, {"CONFIG/a.ini", "x=1"}});
  // The target is spelled "OUT" while the disk has "out": the search that ignores case covers the
  // output folder itself as well as the folders named in the archive.
  ASSERT_TRUE(CUnzipper::UnzipArchive(zip, (root_ / "OUT").string(), false));
  EXPECT_EQ(ReadFile(root_ / "out" / "Config" / "a.ini"), "x=1");
  EXPECT_FALSE(fs::exists(root_ / "out" / "config"));
  EXPECT_FALSE(fs::exists(root_ / "OUT"));
}

TEST_F(UnzipperTest, UnsafeNamesRefuseTheWholeArchive) {
  const char* bad[] = {"../evil.txt",   "a/../../evil.txt", "..\\evil.txt",
                       "/tmp/evil.txt", "C:\\evil.txt",     "a/b/.."};
  int n = 0;
  for (const char* name : bad) {
    // The good entry comes first. If names were checked only as each entry is reached, good.txt
    // would already be on disk when the bad name is found, so the whole list must be checked
    // before the first write.
    std::string zip =
        MakeZip("bad" + std::to_string(n++) + ".zip", {{"good.txt", "fine"}, {name, "evil"}});
    // The target lies two levels below the root, so a name that climbs out of it would still land
    // inside the test's own folder, where the checks below look for it.
    fs::path out = root_ / "out" / "deeper";
    CUnzipper unzipper(zip);
    EXPECT_FALSE(unzipper.UnzipTo(out.string(), false)) << name;
    EXPECT_EQ(unzipper.GetLastProblem(), UnzipProblem::UnsafeName) << name;
    // The reported name has its backslashes turned into slashes, as entry names have elsewhere.
    std::string expected = name;
    std::replace(expected.begin(), expected.end(), '\\', '/');
    EXPECT_EQ(unzipper.GetProblemEntry(), expected) << name;
    EXPECT_FALSE(fs::exists(out / "good.txt")) << name;  // nothing of it was written
    EXPECT_FALSE(fs::exists(root_ / "out" / "evil.txt")) << name;
    EXPECT_FALSE(fs::exists(root_ / "evil.txt")) << name;
    // Extracting the bad entry alone is refused too.
    EXPECT_FALSE(unzipper.UnzipEntry(1, out.string(), false)) << name;
    // Flat extraction would cut most of these names down to a harmless last part, yet the full
    // name still decides.
    EXPECT_FALSE(unzipper.UnzipEntry(1, out.string(), true)) << name;
    EXPECT_FALSE(CUnzipper::UnzipArchive(zip, out.string(), false));
  }
  EXPECT_FALSE(fs::exists("/tmp/evil.txt") && ReadFile("/tmp/evil.txt") == "evil");

  // Only a part that is exactly ".." is refused; dots within a longer part are fine. In the last
  // two names the character ends in the byte 0x5C: followed by a real backslash, ".." is a part of
  // its own, but directly followed by ".." it is all one name, which a scan by bytes would
  // misread.
  struct NameCase {
    const char* name;
    bool safe;
  } names[] = {{"a/b.txt", true}, {"a..b/c", true},  {"..a", true}, {"./a", true},
               {"..", false},     {"a/..", false},   {"", false},   {"\\a", false},
               {"x:/a", false},   {"俓\\..", false}, {"俓..", true}};
  for (const NameCase& c : names)
    EXPECT_EQ(CUnzipper::IsSafeEntryName(c.name), c.safe) << c.name;
  // The explicit length keeps the bytes after the NUL; a plain literal would end there and test
  // just "..".
  EXPECT_FALSE(CUnzipper::IsSafeEntryName(std::string("..\0/evil", 8)));
}

TEST_F(UnzipperTest, DamagedEntryIsReportedAndNotLeftBehind) {
  std::string payload(3000, 'P');
  std::string zip = MakeZip("damaged.zip", {{"first.txt", "ok", false, 0},
                                            {"second.txt", payload, false, 0},
                                            {"third.txt", "never", false, 0}});
  // Flip one byte inside the stored data of the second entry.
  std::string bytes = ReadFile(zip);
  // The entries are stored, not deflated, so the payload appears in the archive byte for byte and
  // can be searched for.
  size_t at = bytes.find(payload);
  ASSERT_NE(at, std::string::npos);
  // The length stays the same, so the headers and offsets still hold and only the checksum of the
  // second entry no longer matches.
  bytes[at + 1500] = 'Q';
  std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;

  CUnzipper unzipper(zip);
  std::string out = (root_ / "out").string();
  EXPECT_FALSE(unzipper.UnzipTo(out, false));
  EXPECT_EQ(unzipper.GetLastProblem(), UnzipProblem::DamagedEntry);
  EXPECT_EQ(unzipper.GetProblemEntry(), "second.txt");
  // Damage shows only while an entry is being unpacked, unlike an unsafe name. What was extracted
  // before it stays, the damaged file is removed, and the entries after it are not reached.
  EXPECT_EQ(ReadFile(root_ / "out" / "first.txt"), "ok");
  EXPECT_FALSE(fs::exists(root_ / "out" / "second.txt"));
  EXPECT_FALSE(fs::exists(root_ / "out" / "third.txt"));

  // Reading the entry by hand: the close reports the CRC mismatch.
  ASSERT_TRUE(unzipper.GotoEntry(1));
  ASSERT_TRUE(unzipper.OpenCurrentFile());
  char buffer[4096];
  int total = 0, got;
  while ((got = unzipper.ReadCurrentFile(buffer, sizeof buffer)) > 0)
    total += got;
  // The wrong byte is handed out like any other and the full length arrives, so a caller must
  // check the result of the close before relying on the data.
  EXPECT_EQ(total, 3000);
  EXPECT_FALSE(unzipper.CloseCurrentFile());
  ASSERT_TRUE(unzipper.GotoEntry(0));
  ASSERT_TRUE(unzipper.OpenCurrentFile());
  // Reading to the end matters: minizip compares the checksum at the close only when the whole
  // entry was read.
  while (unzipper.ReadCurrentFile(buffer, sizeof buffer) > 0) {
  }
  EXPECT_TRUE(unzipper.CloseCurrentFile());
}

TEST_F(UnzipperTest, OpeningAndFolderRules) {
  CUnzipper unzipper;
  EXPECT_FALSE(unzipper.OpenZip((root_ / "missing.zip").string()));
  // After a failed open the object can still be called: it has no entries, and moving or
  // extracting returns false.
  EXPECT_EQ(unzipper.GetEntryCount(), 0);
  EXPECT_FALSE(unzipper.GotoFirstFile());
  EXPECT_FALSE(unzipper.UnzipTo((root_ / "out").string(), false));
  EXPECT_FALSE(unzipper.OpenZip(""));

  // An archive without entries extracts nothing and reports failure (minizip's reader
  // already refuses to open it).
  std::string empty = MakeZip("empty.zip", {});
  EXPECT_FALSE(CUnzipper::UnzipArchive(empty, (root_ / "emptyout").string(), false));
  EXPECT_FALSE(fs::exists(root_ / "emptyout"));
  // Closing with nothing open counts as success, and without an archive there is no path to derive
  // an output folder from.
  EXPECT_TRUE(unzipper.CloseZip());
  EXPECT_EQ(unzipper.GetOutputFolder(), "");

  std::ofstream(root_ / "afile") << "x";
  std::string zip = MakeZip("one.zip", {{"f.txt", "1"}});
  ASSERT_TRUE(unzipper.OpenZip(zip));
  EXPECT_FALSE(unzipper.SetOutputFolder((root_ / "afile").string()));
  // Setting the output folder makes its missing parents too, but a plain file in that place, as
  // just above, is an error.
  EXPECT_TRUE(unzipper.SetOutputFolder((root_ / "new" / "folder").string()));
  EXPECT_TRUE(fs::is_directory(root_ / "new" / "folder"));
  ASSERT_TRUE(unzipper.GotoFirstFile());
  std::string path;
  // An empty folder argument stands for the output folder set before, and UnzipFile without
  // arguments uses the same one.
  ASSERT_TRUE(unzipper.GetCurrentEntryPath("", path));
  EXPECT_EQ(path, (root_ / "new" / "folder" / "f.txt").string());
  ASSERT_TRUE(unzipper.UnzipFile());
  EXPECT_EQ(ReadFile(root_ / "new" / "folder" / "f.txt"), "1");
  EXPECT_FALSE(CUnzipper::UnzipArchive(zip, (root_ / "afile").string(), false));

  EXPECT_TRUE(CUnzipper::CreateFolderChain((root_ / "c1" / "c2" / "c3/").string()));
  EXPECT_TRUE(fs::is_directory(root_ / "c1" / "c2" / "c3"));
  // The chain cannot pass through a plain file. An empty path, and below a name with no folder
  // part, also give false because there is nothing to make.
  EXPECT_FALSE(CUnzipper::CreateFolderChain((root_ / "afile" / "sub").string()));
  EXPECT_FALSE(CUnzipper::CreateFolderChain(""));
  EXPECT_FALSE(CUnzipper::CreateParentFolders("nofolder.txt"));
  EXPECT_TRUE(CUnzipper::CreateParentFolders((root_ / "p1" / "p2" / "f.txt").string()));
  EXPECT_TRUE(fs::is_directory(root_ / "p1" / "p2"));
  EXPECT_FALSE(fs::exists(root_ / "p1" / "p2" / "f.txt"));
}

// Archives over the limits are refused whole: nothing of them is written.
TEST_F(UnzipperTest, ArchivesOverTheLimitsAreRefusedWhole) {
  // The limits are 1 MiB in total, 512 KiB for one entry, 8 entries and 4 folders deep.
  UnzipLimits limits;
  limits.totalBytes = 1 << 20;
  limits.entryBytes = 512 << 10;
  limits.entries = 8;
  limits.depth = 4;
  // Zeros deflate to very little, so these archives are small on disk; it is the unpacked size
  // that counts. Two blocks of 400 KiB fit into the 1 MiB total, three make 1200 KiB and do not.
  const std::string zeros400k(400 << 10, '\0');
  const struct {
    const char* name;
    std::vector<Entry> entries;
    UnzipProblem problem;
  } cases[] = {
      {"one entry over its limit",
       {{"a.txt", "x"}, {"big.bin", std::string(600 << 10, '\0')}},
       UnzipProblem::TooLarge},
      {"entries over the total",
       {{"1.bin", zeros400k}, {"2.bin", zeros400k}, {"3.bin", zeros400k}},
       UnzipProblem::TooLarge},
      {"too many entries",
       {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}},
       UnzipProblem::TooLarge},
      {"too deep", {{"a.txt", "x"}, {"1/2/3/4/5/f.txt", "x"}}, UnzipProblem::TooDeep},
      {"folder too deep", {{"a.txt", "x"}, {"1/2/3/4/5/", "", true}}, UnzipProblem::TooDeep},
      {"at every limit",
       {{"1.bin", zeros400k},
        {"2.bin", zeros400k},
        {"1/2/3/4/f.txt", "x"},
        {"4"},
        {"5"},
        {"6"},
        {"7"},
        {"8"}},
       UnzipProblem::None},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string zip = MakeZip("limits" + std::to_string(n) + ".zip", c.entries);
    const fs::path out = root_ / ("out" + std::to_string(n++));
    CUnzipper unzipper(zip);
    unzipper.SetLimits(limits);
    EXPECT_EQ(unzipper.UnzipTo(out.string(), false), c.problem == UnzipProblem::None);
    EXPECT_EQ(unzipper.GetLastProblem(), c.problem);
    if (c.problem == UnzipProblem::None) {
      EXPECT_EQ(fs::file_size(out / "2.bin"), zeros400k.size());
      // The depth counts folders and not the file's own name, so a file under four folders is just
      // allowed.
      EXPECT_EQ(ReadFile(out / "1/2/3/4/f.txt"), "x");
    } else {
      // The refused cases hold at least one of these names, ahead of or apart from what breaks the
      // limit, so an extraction that wrote as it went would leave one behind.
      EXPECT_FALSE(fs::exists(out / "a.txt"));
      EXPECT_FALSE(fs::exists(out / "1.bin"));
      EXPECT_FALSE(fs::exists(out / "1"));
    }
  }
}

// With the default limits: an archive whose directory claims 3 GiB for one entry (a zip
// bomb's shape) is refused before anything is written, and a name 1500 folders deep is
// refused at once instead of being walked.
TEST_F(UnzipperTest, DefaultLimitsRefuseBombsBeforeWriting) {
  std::string zip = MakeZip("bomb.zip", {{"first.txt", "fine"}, {"bomb.bin", "tiny", false, 0}});
  std::string bytes = ReadFile(zip);
  // The uncompressed size of "bomb.bin" in its local header (offset 22) and in the central
  // directory (offset 24).
  const size_t local = bytes.find(std::string("PK\x03\x04", 4), 1);
  // The first directory record belongs to first.txt, so the next search starts 4 bytes later, past
  // its signature, to reach the record of bomb.bin. The search for the local header starts at 1
  // for the same reason.
  const size_t central = bytes.find(std::string("PK\x01\x02", 4));
  const size_t central2 = bytes.find(std::string("PK\x01\x02", 4), central + 4);
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central2, std::string::npos);
  // Sizes are stored with the low byte first, so 00 00 00 C0 reads as 0xC0000000, which is 3 GiB.
  // The length is passed because the text begins with NULs.
  for (size_t at : {local + 22, central2 + 24})
    bytes.replace(at, 4, std::string("\x00\x00\x00\xC0", 4));
  std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;

  std::string deepName;
  for (int i = 0; i < 1500; ++i)
    deepName += "d/";
  const std::string deep = MakeZip("deep.zip", {{"first.txt", "fine"}, {deepName + "f.txt", "x"}});

  for (const auto& [archive, problem] :
       {std::pair{zip, UnzipProblem::TooLarge}, std::pair{deep, UnzipProblem::TooDeep}}) {
    SCOPED_TRACE(archive);
    const auto start = std::chrono::steady_clock::now();
    CUnzipper unzipper(archive);
    EXPECT_FALSE(unzipper.UnzipTo((root_ / "out").string(), false));
    EXPECT_EQ(unzipper.GetLastProblem(), problem);
    EXPECT_FALSE(fs::exists(root_ / "out" / "first.txt"));
    EXPECT_FALSE(fs::exists(root_ / "out" / "d"));
    // The static call takes no limits from the caller, so this shows that the defaults apply there
    // too.
    EXPECT_FALSE(CUnzipper::UnzipArchive(archive, (root_ / "out2").string(), false));
    EXPECT_FALSE(fs::exists(root_ / "out2" / "first.txt"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  }
}

// Many entries in one folder, and entries whose folders exist in another case: each
// folder is looked up once, so this takes seconds, not minutes.
TEST_F(UnzipperTest, ManyEntriesUnpackInTimeLinearInTheirNumber) {
  const int kEntries = 10000;  // the default limit
  std::vector<Entry> entries;
  entries.reserve(kEntries);
  for (int i = 0; i < kEntries - 1; ++i)
    entries.push_back({"Pics/p" + std::to_string(i) + ".txt", std::to_string(i), false, 0});
  // This differs from an earlier entry in letter case only, so 10000 entries must leave 9999
  // files. p7.txt goes from "old" to "7" and then to "replaced".
  entries.push_back({"PICS/P7.TXT", "replaced", false, 0});
  fs::create_directories(root_ / "out" / "pics");
  std::ofstream(root_ / "out" / "pics" / "p7.txt") << "old";
  const std::string zip = MakeZip("many.zip", entries);
  // The clock starts after the archive is built, so only opening and unpacking are timed.
  const auto start = std::chrono::steady_clock::now();
  CUnzipper unzipper(zip);
  ASSERT_TRUE(unzipper.UnzipTo((root_ / "out").string(), false));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(ReadFile(root_ / "out" / "pics" / "p9998.txt"), "9998");
  EXPECT_EQ(ReadFile(root_ / "out" / "pics" / "p7.txt"), "replaced");
  EXPECT_FALSE(fs::exists(root_ / "out" / "Pics"));
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(root_ / "out" / "pics"))
    files += e.is_regular_file();
  // A second file beside p7.txt, differing only in case, would make this count one too high.
  EXPECT_EQ(files, size_t(kEntries - 1));
}

}  // namespace

// The reader keeps one 64 KB window of the archive in memory: archives whose entries, central
// directory or trailing comment straddle that window, and one in the zip64 form (whose
// locator the reader looks for before the plain directory), unpack to the very bytes
// Python's zipfile wrote.
TEST_F(UnzipperTest, ArchivesLargerThanTheReadWindowUnpackWhole) {
  struct Case {
    const char* name;
    const char* build;  // Python lines that fill the open ZipFile `z` through put(name, data)
    const char* options = "";
  };
  // Random bytes do not compress, so the data stays larger than 64 KB in the archive. In the
  // second case 1500 names of 56 characters, each with a 46-byte record, make a directory of about
  // 153000 bytes. In the third the comment pushes the end record some 65000 bytes away from the
  // end of the file.
  const Case cases[] = {
      {"big_entries",
       "put('stored.bin', rnd(200000), zipfile.ZIP_STORED)\n"
       "put('deflated.bin', rnd(150000) + b'x' * 150000)\n"
       "put('small.txt', b'small')\n"},
      {"big_directory",
       "for i in range(1500): put('folder/%04d_' % i + 'n' * 40 + '.txt', rnd(20))\n"},
      {"long_comment", "put('a.bin', rnd(70000))\nz.comment = rnd(65000)\n"},
      {"zip64", "put('a.bin', rnd(90000))\nput('b.bin', rnd(10))\n", ", allowZip64=True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path zip = root_ / (std::string(c.name) + ".zip");
    const fs::path expected = root_ / (std::string(c.name) + "_expected");
    // The fixed seed gives the same bytes on every run. put writes the data into the archive and
    // also as a plain file under the expected folder, so the reference does not pass through the
    // reader under test. The text spliced in before != '' becomes Python's true only for the zip64
    // case.
    std::string py = std::string(R"(
import os, random, zipfile
r = random.Random(7)
def rnd(n): return bytes(r.getrandbits(8) for _ in range(n))
z = zipfile.ZipFile(')") +
                     zip.string() + "', 'w', zipfile.ZIP_DEFLATED" + c.options + R"()
def put(name, data, method=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, (2024, 5, 7, 21, 3, 10))
    info.compress_type = method
    with z.open(info, 'w', force_zip64=')" +
                     (std::string(c.name) == "zip64" ? "1" : "") + R"(' != '') as f: f.write(data)
    path = os.path.join(')" +
                     expected.string() + R"(', name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, 'wb').write(data)
)" + c.build + "z.close()\n";
    ASSERT_EQ(RunPython(py), 0);

    const fs::path out = root_ / "out" / c.name;
    ASSERT_TRUE(CUnzipper::UnzipArchive(zip.string(), out.string(), false));
    size_t files = 0;
    // The walk goes over the expected files, so one that was not unpacked reads as empty and fails
    // the comparison.
    for (const auto& entry : fs::recursive_directory_iterator(expected)) {
      if (!entry.is_regular_file())
        continue;
      ++files;
      const fs::path unpacked = out / fs::relative(entry.path(), expected);
      ASSERT_EQ(ReadFile(unpacked), ReadFile(entry.path())) << unpacked;
    }
    // Guards against an empty expected folder, with which the loop would pass without comparing
    // anything.
    EXPECT_GT(files, 0u);

    // The same archive cut short loses its directory and is refused.
    const fs::path cut = root_ / (std::string(c.name) + "_cut.zip");
    fs::copy_file(zip, cut);
    // The directory and its end record lie at the end of a zip file, so half of the file keeps
    // entry data but no way to list it.
    fs::resize_file(cut, fs::file_size(zip) / 2);
    EXPECT_FALSE(CUnzipper::UnzipArchive(cut.string(), (root_ / "cut_out").string(), false));
  }
}
