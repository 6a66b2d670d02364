// The table settings: the dialog's boxes and edits make the table rule, and request 13100
// carries it as the Python test centre reads it, field by field; OK refuses a password of
// the wrong length and writes nothing; a rule equal to the kept one is not sent again.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lobby/room/table_settings.h"
#include "protocol/senders.h"
#include "tests/protocol/peer.h"
#include "tests/protocol/recorder.h"

namespace {

using lobby::TableSettingsForm;
using testing_records::PeerBlock;
using testing_records::RecordingClient;

// Expected passwords are the hex of the text alone, without padding for the rest of the field; the
// peer shows an empty password as "-".
std::string Hx(const std::string& text) {
  return testing_records::Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TableSettingsForm Form(bool vip, bool psdOn, std::string password, bool net, bool gold, bool score,
                       bool invite0, bool invite1) {
  TableSettingsForm f;
  f.vip = vip;
  f.passwordOn = psdOn;
  f.password = std::move(password);
  f.netOn = net;
  f.goldOn = gold;
  f.scoreOn = score;
  // The edits are filled whether or not their boxes are ticked, so the cases can show that a limit
  // does not depend on its tick.
  f.net = "100";
  f.gold = "25000";
  f.score = "";  // an empty edit reads 0
  f.invite0 = invite0;
  f.invite1 = invite1;
  return f;
}

// Each condition box adds its own bit to the flags: gold alone gives 16, all three give 56. The
// invitation choice travels as limit[3], 1 for the second box alone and 0 otherwise, including
// when neither is ticked.
TEST(RoomTableSettings, OptionCombinationsTravelFieldByFieldIn13100) {
  struct Case {
    const char* what;
    TableSettingsForm form;
    // Not part of the form: BuildTableRule takes it separately and puts it into option[0].
    bool watch;
    // Only the fields a case is about; values shared by all cases are added when the answer is
    // checked.
    std::map<std::string, std::string> fields;
  } cases[] = {
      {"nothing ticked",
       Form(false, false, "", false, false, false, false, false),
       false,
       {{"rule.flags", "0"},
        {"rule.option[0]", "0"},
        {"rule.limit[3]", "0"},
        {"rule.password", "-"}}},
      {"all conditions, watch",
       Form(false, false, "", true, true, true, true, false),
       true,
       {{"rule.flags", "56"},
        {"rule.option[0]", "1"},
        {"rule.limit[0]", "100"},
        {"rule.limit[1]", "25000"},
        {"rule.limit[2]", "0"},
        {"rule.limit[3]", "0"}}},
      {"gold only; limits travel unticked too",
       Form(false, false, "", false, true, false, false, true),
       false,
       {{"rule.flags", "16"}, {"rule.limit[0]", "100"}, {"rule.limit[3]", "1"}}},
      {"both invitation boxes: option 0 wins",
       Form(false, false, "", false, false, false, true, true),
       false,
       {{"rule.limit[3]", "0"}}},
      {"VIP with password",
       Form(true, true, "secret12", false, false, false, false, false),
       false,
       {{"rule.password", Hx("secret12")}}},
      {"VIP, 16-byte password fills the field",
       Form(true, true, "abcdefghijklmnop", false, false, false, false, false),
       false,
       {{"rule.password", Hx("abcdefghijklmnop")}}},
      {"VIP with the password box clear",
       Form(true, false, "secret12", false, false, false, false, false),
       false,
       {{"rule.password", "-"}}},
      {"no VIP: never a password",
       Form(false, true, "secret12", false, false, false, false, false),
       false,
       {{"rule.password", "-"}}},
  };
  // All messages go to the peer in one run, one line each with the number and the hex body. Its
  // blocks are matched to the cases by position.
  std::string input;
  for (const auto& c : cases) {
    // A new client for each case, so that sent[0] is this case's message.
    RecordingClient client;
    Msg13100 m;
    m.areaId = 3;
    m.userId = 4567;
    m.rule = lobby::BuildTableRule(c.form, c.watch);
    ASSERT_TRUE(SendMsg13100(client, m));
    ASSERT_EQ(client.sent.size(), 1u);
    input += "13100 " +
             testing_records::Hex(client.sent[0].body.data(), client.sent[0].body.size()) + "\n";
  }
  std::vector<PeerBlock> blocks;
  ASSERT_TRUE(testing_records::RunPeer("decode-sent", input, blocks));
  // Has to stop the test on a mismatch, because the loop below uses the block index for the cases
  // too.
  ASSERT_EQ(blocks.size(), std::size(cases));
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    ASSERT_FALSE(blocks[i].error) << blocks[i].errorKind;
    EXPECT_EQ(blocks[i].rest, 0);
    // Nothing above sets the message's value, the last two options or the extra numbers, so they
    // must arrive as 0.
    std::map<std::string, std::string> want = {{"value", "0"},          {"areaId", "3"},
                                               {"userId", "4567"},      {"rule.option[1]", "0"},
                                               {"rule.option[2]", "0"}, {"rule.extra[0]", "0"},
                                               {"rule.extra[1]", "0"},  {"rule.extra[2]", "0"}};
    for (const auto& [k, v] : cases[i].fields)
      want[k] = v;
    // Checks the wanted fields only; a further field in the block does not fail the test, a
    // missing one does.
    for (const auto& [path, value] : want) {
      auto it = blocks[i].fields.find(path);
      ASSERT_NE(it, blocks[i].fields.end()) << path;
      EXPECT_EQ(it->second, value) << path;
    }
  }
}

TEST(RoomTableSettings, BoxesSwitchTheirEditsAndTheInvitationPairActsAsRadioButtons) {
  TableSettingsForm f;
  f.TickCondition(1003, true);
  EXPECT_TRUE(f.netOn);
  EXPECT_EQ(f.net, "0") << "an empty edit gets 0";
  f.net = "77";
  f.TickCondition(1003, false);
  EXPECT_FALSE(f.netOn);
  EXPECT_EQ(f.net, "77") << "clearing keeps the text";
  // The limit is read from the text even with the box clear; clearing takes away only the flag
  // bit. Both have to be looked at to know whether a condition applies.
  EXPECT_EQ(lobby::BuildTableRule(f, false).limit[0], 77);
  EXPECT_EQ(lobby::BuildTableRule(f, false).flags & lobby::kRuleNet, 0);

  f.TickInvite(1008);
  EXPECT_EQ(std::make_pair(f.invite0, f.invite1), std::make_pair(false, true));
  // The second tick on the same box must not clear it: a tick selects its box and clears the
  // other, and never toggles.
  f.TickInvite(1007);
  f.TickInvite(1007);
  EXPECT_EQ(std::make_pair(f.invite0, f.invite1), std::make_pair(true, false));
}

TEST(RoomTableSettings, OkChecksThePasswordLengthAndStoresEveryOption) {
  UserSettings::RoomOptions stored;
  // Differs from every password tried below, so a result that kept the stored password instead of
  // the form's would show.
  stored.password = "oldpass1";
  // The lengths sit on both sides of each limit: 5 and 6, 16 and 17. An empty password is accepted
  // even with the password box ticked.
  struct Case {
    std::string password;
    bool saved;
  } cases[] = {{"", true},
               {"12345", false},
               {"123456", true},
               {std::string(16, 'p'), true},
               {std::string(17, 'p'), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    TableSettingsForm f = Form(true, true, c.password, true, false, true, false, true);
    const lobby::SaveOutcome out = lobby::SaveForm(f, stored);
    // An assertion that ends the test, since the checks below read the options and need them to be
    // there.
    ASSERT_EQ(out.options.has_value(), c.saved);
    if (!c.saved) {
      EXPECT_EQ(out.refusal, "桌子密码必须是6-16个字符");
      continue;
    }
    EXPECT_EQ(out.options->password, c.password);
    EXPECT_TRUE(out.options->psd);
    EXPECT_TRUE(out.options->flagNet);
    EXPECT_FALSE(out.options->flagGold);
    EXPECT_TRUE(out.options->flagScore);
    EXPECT_EQ(out.options->net, 100);
    // The gold box is clear but its amount is stored all the same, so the number is still there
    // when the box is ticked again.
    EXPECT_EQ(out.options->gold, 25000);
    EXPECT_EQ(out.options->score, 0);
    EXPECT_EQ(out.options->invite, 1);
  }
  TableSettingsForm none;
  // Stored options have a third value, 2, for neither box, while the rule sent for such a form
  // carries 0 in limit[3].
  EXPECT_EQ(lobby::SaveForm(none, stored).options->invite, 2) << "neither box ticked";
}

TEST(RoomTableSettings, LoadingFollowsTheFileAndTheVipState) {
  UserSettings::RoomOptions o;
  o.psd = true;
  o.password = "secret12";
  o.flagGold = true;
  o.gold = 500;
  o.invite = 1;
  // Without a third argument there is no earlier form to keep values from; the calls below pass
  // this one as the form shown before.
  const TableSettingsForm vip = lobby::FormFromOptions(o, true);
  EXPECT_TRUE(vip.passwordOn);
  EXPECT_EQ(vip.RulePassword(), "secret12");
  EXPECT_EQ(vip.gold, "500");
  EXPECT_EQ(vip.InviteFlag(), 1);

  // The stored options still hold a password and its tick. Without VIP the tick comes from the
  // earlier form, and RulePassword gives nothing despite it.
  const TableSettingsForm lapsed = lobby::FormFromOptions(o, false, vip);
  EXPECT_TRUE(lapsed.passwordOn) << "the tick is left as it was";
  EXPECT_EQ(lapsed.RulePassword(), "") << "no password without VIP";

  o.invite = 2;  // neither: the boxes stay as they were
  const TableSettingsForm kept = lobby::FormFromOptions(o, true, vip);
  // The 1 comes from the earlier form, as a stored 2 does not clear the boxes.
  EXPECT_EQ(kept.InviteFlag(), 1);
}

TEST(RoomTableSettings, RulesCompareByEveryFieldThatTravels) {
  const TableRule base =
      lobby::BuildTableRule(Form(true, true, "secret12", true, false, false, true, false), true);
  EXPECT_TRUE(lobby::SameTableRule(base, base));
  // Seven copies, each changed in one field to a value the base does not have: the base has the
  // net flag set, option[0] at 1 from watching, limit[1] at 25000 and limit[3] at 0. A field left
  // out of the comparison would fail at its own index.
  std::vector<TableRule> changed(7, base);
  changed[0].flags = 0;
  changed[1].option[0] = 0;
  changed[2].option[2] = 1;
  // Differs from the base only in the case of one letter, so passwords must be compared exactly.
  changed[3].password[0] = 'S';
  changed[4].limit[1] = 9;
  changed[5].limit[3] = 1;
  changed[6].limit[2] = -1;
  for (size_t i = 0; i < changed.size(); ++i)
    EXPECT_FALSE(lobby::SameTableRule(base, changed[i])) << i;
  TableRule extra = base;
  extra.extra[0] = 5;
  EXPECT_TRUE(lobby::SameTableRule(base, extra)) << "the reserved int32 are not compared";
}

}  // namespace
