// The mail store on disk: the 108-byte records, the body files and the index byte for byte
// as the test centre's independent writer (tests/peers/gamecentre/mailstore.py) makes them,
// and a store that keeps every readable mail when others are damaged, refuses names that
// are not one folder and stays within what its index can list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lobby/mail/mail_store.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/support/command_output.h"
#include "tests/support/log_capture.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out.empty() ? "-" : out;
}

// The centre's answer to each line, in order ("record <hex>", "body <hex>", "index <text>").
std::vector<std::string> CentreStore(const std::string& lines) {
  int status = -1;
  const std::string out = testsupport::CommandOutput(
      "python3 " TEST_SOURCE_DIR "/tests/peers/gamecentre/cli.py mail-store", lines, &status);
  EXPECT_EQ(status, 0) << out;
  std::vector<std::string> answers;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    answers.push_back(line);
  return answers;
}

MailRecord Mail(int32_t id, const std::string& title, const std::string& sender, int32_t sent,
                int32_t read, int32_t spare1 = 0, int32_t spare2 = 0) {
  MailRecord r;
  r.id = id;
  std::snprintf(r.title, sizeof r.title, "%s", title.c_str());
  std::snprintf(r.text2, sizeof r.text2, "%s", sender.c_str());
  r.value1 = spare1;
  r.value2 = spare2;
  r.value3 = sent;
  r.value4 = read;
  return r;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MailRecordFile, RecordsBodiesAndIndexMatchTheCentresWriter) {
  // A full title (32 bytes of GBK) and sender (21 bytes), the spare values, a negative
  // time, the read flag, and attachments that must never reach the file.
  MailRecord withProps = Mail(2, "礼物", "客服", 1700000000, 0);
  withProps.attachmentCount = 3;
  withProps.attachments[0][0] = 22;
  withProps.attachments[0][1] = 10;
  withProps.attachments[2][0] = 200;
  withProps.attachments[2][1] = 1;
  const std::vector<MailRecord> records = {
      Mail(1, "欢迎来到游戏中心", "系统", 1700000000, 1, 7, -9),
      withProps,
      Mail(2147483647, std::string(32, 'T'), std::string(21, 's'), -1, 1),
      Mail(12, "", "", 0, 0),
  };
  const std::vector<std::string> bodies = {"", "<p>你好</p>", std::string(511, 'b')};
  const std::vector<std::vector<int32_t>> indexes = {{}, {3}, {12, 9, 1}};

  std::string lines;
  for (const MailRecord& r : records)
    lines += "record " + std::to_string(r.id) + " " + Hex(r.title) + " " +
             std::to_string(r.value1) + " " + std::to_string(r.value2) + " " + Hex(r.text2) + " " +
             std::to_string(r.value3) + " " + std::to_string(r.value4) + "\n";
  for (const std::string& b : bodies)
    lines += "body " + Hex(b) + "\n";
  for (const auto& ids : indexes) {
    lines += "index";
    for (int32_t id : ids)
      lines += " " + std::to_string(id);
    lines += "\n";
  }
  const std::vector<std::string> centre = CentreStore(lines);
  ASSERT_EQ(centre.size(), records.size() + bodies.size() + indexes.size());
  size_t at = 0;
  for (const MailRecord& r : records) {
    SCOPED_TRACE(r.id);
    const std::string ours = EncodeMailRecord(r);
    ASSERT_EQ(ours.size(), kMailRecordSize);
    EXPECT_EQ("record " + Hex(ours), centre[at++]);
    // Read back: the same mail without its attachments.
    const std::optional<MailRecord> back = DecodeMailRecord(ours);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, r.id);
    EXPECT_STREQ(back->title, r.title);
    EXPECT_STREQ(back->text2, r.text2);
    EXPECT_EQ(back->value1, r.value1);
    EXPECT_EQ(back->value2, r.value2);
    EXPECT_EQ(back->value3, r.value3);
    EXPECT_EQ(back->value4, r.value4);
    EXPECT_EQ(back->attachmentCount, 0);
    EXPECT_EQ(back->attachments[0][0], 0);
  }
  for (const std::string& b : bodies)
    EXPECT_EQ("body " + Hex(MailBodyFile(b)), centre[at++]);
  for (const auto& ids : indexes) {
    const std::string value = MailIndexValue(ids);
    EXPECT_EQ("index " + (value.empty() ? std::string("-") : value), centre[at++]);
    EXPECT_EQ(ParseMailIndex(value), ids);
  }
}

TEST(MailRecordFile, ShortRecordsAreNoneAndLongerOnesAreReadFromTheirHead) {
  const std::string record = EncodeMailRecord(Mail(5, "t", "s", 1, 1));
  EXPECT_FALSE(DecodeMailRecord(record.substr(0, kMailRecordSize - 1)));
  EXPECT_FALSE(DecodeMailRecord(""));
  const std::optional<MailRecord> longer = DecodeMailRecord(record + "extra bytes");
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->id, 5);
  // Texts that fill their field without a NUL are cut at the field's last byte.
  std::string full = record;
  std::memset(full.data() + 4, 'x', 33);
  std::memset(full.data() + 48, 'y', 22);
  const std::optional<MailRecord> cut = DecodeMailRecord(full);
  ASSERT_TRUE(cut);
  EXPECT_EQ(std::string(cut->title), std::string(32, 'x'));
  EXPECT_EQ(std::string(cut->text2), std::string(21, 'y'));
}

TEST(MailRecordFile, TheReaderShowsABodyThatLeavesTheStyleOpen) {
  const std::string prefix = kMailBodyPrefix;
  struct Case {
    std::string file, page;
  };
  const Case cases[] = {
      // The body closes the attribute itself: shown as stored.
      {prefix + "\"><p>hi</p>", prefix + "\"><p>hi</p>"},
      {prefix + "\" >x", prefix + "\" >x"},
      // ... also after more of the style.
      {prefix + "color:#fff;\">x", prefix + "color:#fff;\">x"},
      {prefix + "color:#fff; \"\t><b>x</b>", prefix + "color:#fff; \"\t><b>x</b>"},
      {prefix + "font-size:14px\"><b>x</b>", prefix + "font-size:14px\"><b>x</b>"},
      // A quote that only comes after a tag is the body's own.
      {prefix + "<p title=\"a\">x</p>", prefix + "\"><p title=\"a\">x</p>"},
      {prefix + "a > b \"c\"", prefix + "\">a > b \"c\""},
      // It does not: the attribute and the tag are closed before it.
      {prefix + "<p>hi</p>", prefix + "\"><p>hi</p>"},
      // Plain text with quotes is the text's own, with no tag bracket after the quote or
      // with a tag that opens first.
      {prefix + "他说\"你好\"", prefix + "\">他说\"你好\""},
      {prefix + "a \"b\" c", prefix + "\">a \"b\" c"},
      // ... also when a bracket follows further on: only a '>' right after the quote closes
      // the tag.
      {prefix + "a \"b\" > c", prefix + "\">a \"b\" > c"},
      {prefix + "他说\"价格>100\"", prefix + "\">他说\"价格>100\""},
      {prefix + "\" color:red\">x", prefix + "\">\" color:red\">x"},
      {prefix + "a \"b\" <p>c</p>", prefix + "\">a \"b\" <p>c</p>"},
      {prefix, prefix + "\">"},
      // Not a body file (the empty page): as it stands.
      {"", ""},
      {"<p>x</p>", "<p>x</p>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MailReaderPage(c.file), c.page) << c.file;
}

TEST(MailIndexValue, ReadsWhatTheIndexCanList) {
  struct Case {
    std::string value;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {"", {}},
      {"3,2,1", {3, 2, 1}},
      {"3,,x,0,-4,3,7", {3, 7}},  // pieces that name no mail, and repeats
      {" 5,6", {5, 6}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseMailIndex(c.value), c.ids) << c.value;
  // Only the first 1023 characters are read: "1," and 255 ids of "%3d,", then the first
  // digit of the next id, which the limit cuts.
  std::string value = "1,";
  for (int id = 100; id < 400; ++id)
    value += std::to_string(id) + ",";
  const std::vector<int32_t> ids = ParseMailIndex(value);
  ASSERT_EQ(ids.size(), 257u);
  EXPECT_EQ(ids[255], 354);
  EXPECT_EQ(ids.back(), 3) << "the piece the limit cuts";
}

class MailStoreTest : public ::testing::Test {
 protected:
  lobby_test::ScratchFolder scratch_;
  std::string Root() const { return scratch_.Program() + "mail/"; }
};

TEST_F(MailStoreTest, ANewAccountGetsItsFolderAndAnEmptyIndex) {
  CMailStore store;
  ASSERT_TRUE(store.Open(Root(), "player1"));
  EXPECT_EQ(store.Folder(), Root() + "player1/");
  EXPECT_TRUE(fs::is_directory(Root() + "player1"));
  EXPECT_TRUE(fs::exists(Root() + "player1/mail.ini"));
  EXPECT_EQ(IniGetString("mail", "mails", Root() + "player1/mail.ini"), "");
  EXPECT_TRUE(store.Load().empty());
}

TEST_F(MailStoreTest, MailsSurviveAReopenWithoutTheirAttachments) {
  {
    CMailStore store;
    ASSERT_TRUE(store.Open(Root(), "player1"));
    MailRecord gift = Mail(2, "礼物", "客服", 1700000000, 0, 4, 5);
    gift.attachmentCount = 1;
    gift.attachments[0][0] = 22;
    gift.attachments[0][1] = 10;
    EXPECT_TRUE(store.SaveRecord(gift));
    EXPECT_TRUE(store.SaveBody(2, "<p>十个喇叭</p>"));
    EXPECT_TRUE(store.SaveRecord(Mail(1, "欢迎", "系统", 1700000000, 1)));
    EXPECT_TRUE(store.SaveIndex({2, 1}));
  }
  CMailStore store;
  ASSERT_TRUE(store.Open(Root(), "player1"));
  const std::vector<MailRecord> mails = store.Load();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].id, 2);
  EXPECT_STREQ(mails[0].title, "礼物");
  EXPECT_EQ(mails[0].value1, 4);
  EXPECT_EQ(mails[0].attachmentCount, 0) << "the server owns unclaimed attachments";
  EXPECT_EQ(mails[1].id, 1);
  EXPECT_EQ(ReadFile(store.BodyPath(2)), std::string(kMailBodyPrefix) + "<p>十个喇叭</p>");
  EXPECT_EQ(IniGetString("mail", "mails", store.Folder() + "mail.ini"), "2,1");
  // Deleting removes both files; a second delete finds nothing and is no error.
  store.Delete(2);
  store.Delete(2);
  EXPECT_FALSE(fs::exists(store.Folder() + "2.mail"));
  EXPECT_FALSE(fs::exists(store.Folder() + "2.html"));
  EXPECT_TRUE(fs::exists(store.Folder() + "1.mail"));
}

TEST_F(MailStoreTest, ADamagedOrMissingRecordIsSkippedAndTheOthersLoad) {
  CMailStore store;
  ASSERT_TRUE(store.Open(Root(), "player1"));
  for (int32_t id : {1, 2, 3, 4})
    ASSERT_TRUE(store.SaveRecord(Mail(id, "t", "s", 1, 1)));
  ASSERT_TRUE(store.SaveIndex({5, 4, 3, 2, 1}));  // 5 has no record
  // 2 is cut short, 3 holds another mail's record, 4 is a folder.
  std::ofstream(store.Folder() + "2.mail", std::ios::binary | std::ios::trunc) << "short";
  std::ofstream(store.Folder() + "3.mail", std::ios::binary | std::ios::trunc)
      << EncodeMailRecord(Mail(9, "t", "s", 1, 1));
  fs::remove(store.Folder() + "4.mail");
  fs::create_directory(store.Folder() + "4.mail");
  testsupport::LogCapture log;
  const std::vector<MailRecord> mails = store.Load();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].id, 1);
  // Each damaged one is logged; the missing one is not damage.
  const std::string lines = log.Text();
  for (const char* name : {"2.mail", "3.mail", "4.mail"})
    EXPECT_NE(lines.find(store.Folder() + name), std::string::npos) << name << "\n" << lines;
  EXPECT_EQ(lines.find("5.mail"), std::string::npos) << lines;
}

TEST_F(MailStoreTest, NamesThatAreNotOneFolderNeverReachAPath) {
  for (const std::string account : {"", ".", "..", "../x", "a/b", "a\\b", "c:"}) {
    CMailStore store;
    EXPECT_FALSE(store.Open(Root(), account)) << account;
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.SaveRecord(Mail(1, "t", "s", 1, 1)));
    EXPECT_FALSE(store.SaveIndex({1}));
  }
  EXPECT_FALSE(fs::exists(scratch_.Program() + "x"));
  // A GBK name whose second byte is a backslash is one folder.
  CMailStore gbk;
  EXPECT_TRUE(gbk.Open(Root(), "\x95\x5C"));
  // Mail 0 names the reader's empty page and negative ids no mail: neither is written.
  CMailStore store;
  ASSERT_TRUE(store.Open(Root(), "player1"));
  EXPECT_FALSE(store.SaveRecord(Mail(0, "t", "s", 1, 1)));
  EXPECT_FALSE(store.SaveBody(0, "x"));
  EXPECT_FALSE(store.SaveBody(-3, "x"));
  EXPECT_TRUE(store.BodyPath(0).empty());
  EXPECT_FALSE(fs::exists(store.Folder() + "0.html"));
  EXPECT_FALSE(fs::exists(store.Folder() + "-3.html"));
}

TEST_F(MailStoreTest, TheStoreKeepsWhatItsIndexCanList) {
  CMailStore store;
  ASSERT_TRUE(store.Open(Root(), "player1"));
  // 600 ids of three or four digits do not fit in 1023 characters.
  std::vector<int32_t> ids;
  for (int32_t id = 1000; id > 400; --id)
    ids.push_back(id);
  for (int32_t id : {1000, 401})
    ASSERT_TRUE(store.SaveRecord(Mail(id, "t", "s", 1, 1)));
  ASSERT_TRUE(store.SaveIndex(ids));
  const std::string value = IniGetString("mail", "mails", store.Folder() + "mail.ini");
  EXPECT_LE(value.size(), kMailIndexChars);
  const std::vector<int32_t> listed = ParseMailIndex(value);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed, std::vector<int32_t>(ids.begin(), ids.begin() + listed.size()))
      << "the leading ids, whole";
  EXPECT_GT(listed.size(), 200u);
  // The mail that fell off can never load again: its file goes, the listed one stays.
  EXPECT_TRUE(fs::exists(store.Folder() + "1000.mail"));
  EXPECT_FALSE(fs::exists(store.Folder() + "401.mail"));
  ASSERT_EQ(store.Load().size(), 1u);
}

TEST_F(MailStoreTest, UnclaimedAttachmentsGoLastAndTheIndexStillFits) {
  CMailStore store;
  ASSERT_TRUE(store.Open(Root(), "player1"));
  std::vector<int32_t> ids;
  for (int32_t id = 1000; id > 400; --id)
    ids.push_back(id);
  struct Case {
    std::vector<int32_t> unclaimed;
    std::vector<int32_t> mustStay;
  } cases[] = {
      {{401, 402, 999}, {401, 402, 999, 1000}},  // kept at the cost of the ids before them
      {ids, {1000}},                             // all unclaimed: the index still fits
  };
  for (const Case& c : cases) {
    std::vector<int32_t> dropped;
    ASSERT_TRUE(store.SaveIndex(ids, &dropped, c.unclaimed));
    const std::string value = IniGetString("mail", "mails", store.Folder() + "mail.ini");
    EXPECT_LE(value.size(), kMailIndexChars);
    const std::vector<int32_t> listed = ParseMailIndex(value);
    EXPECT_EQ(listed.size() + dropped.size(), ids.size());
    for (int32_t id : c.mustStay)
      EXPECT_NE(std::find(listed.begin(), listed.end(), id), listed.end()) << id;
    // What stays keeps the list's order.
    EXPECT_TRUE(std::is_sorted(listed.rbegin(), listed.rend()));
  }
}

}  // namespace
}  // namespace lobby
