#include "lobby/room/table_settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "lobby/room/table_password.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

enum Limit { kNet = 0, kGold = 1, kScore = 2, kInvite = 3 };

// The box of a condition and the edit it switches.
std::pair<bool*, std::string*> ConditionOf(TableSettingsForm& f, int box) {
  switch (box) {
    case 1003:
      return {&f.netOn, &f.net};
    case 1004:
      return {&f.goldOn, &f.gold};
    case 1005:
      return {&f.scoreOn, &f.score};
    default:
      return {nullptr, nullptr};
  }
}

std::string PasswordText(const char (&field)[16]) {
  return std::string(field, strnlen(field, sizeof field));
}

}  // namespace

void TableSettingsForm::TickCondition(int box, bool ticked) {
  auto [on, edit] = ConditionOf(*this, box);
  if (!on)
    return;
  *on = ticked;
  if (edit->empty())
    *edit = "0";
}

void TableSettingsForm::TickInvite(int box) {
  if (box == 1007 || box == 1008) {
    invite0 = box == 1007;
    invite1 = box == 1008;
  }
}

std::string TableSettingsForm::RulePassword() const {
  return vip && passwordOn ? password : std::string();
}

TableRule NextTableRule(const TableRule& kept, const TableSettingsForm* dialog, bool watch) {
  TableRule next = dialog ? BuildTableRule(*dialog, watch) : kept;
  next.option[0] = watch ? 1 : 0;
  return next;
}

TableRule BuildTableRule(const TableSettingsForm& form, bool watch) {
  TableRule r;
  r.flags =
      (form.netOn ? kRuleNet : 0) | (form.goldOn ? kRuleGold : 0) | (form.scoreOn ? kRuleScore : 0);
  r.option[0] = watch ? 1 : 0;
  // The limits travel whether their boxes are ticked or not; the flags say which apply.
  r.limit[kNet] = std::atoi(form.net.c_str());
  r.limit[kGold] = std::atoi(form.gold.c_str());
  r.limit[kScore] = std::atoi(form.score.c_str());
  r.limit[kInvite] = form.InviteFlag();
  const std::string password = form.RulePassword();
  std::memcpy(r.password, password.data(), std::min(password.size(), sizeof r.password));
  return r;
}

TableSettingsForm FormFromOptions(const UserSettings::RoomOptions& o, bool vip,
                                  const TableSettingsForm& before) {
  TableSettingsForm f = before;
  f.vip = vip;
  // Without VIP the box keeps its tick but is disabled, and no password is carried.
  if (vip)
    f.passwordOn = o.psd;
  f.password = o.password;
  f.netOn = o.flagNet;
  f.goldOn = o.flagGold;
  f.scoreOn = o.flagScore;
  f.net = FormatString("%d", o.net);
  f.gold = FormatString("%d", o.gold);
  f.score = FormatString("%d", o.score);
  if (o.invite == 0 || o.invite == 1) {
    f.invite0 = o.invite == 0;
    f.invite1 = o.invite == 1;
  }
  return f;
}

SaveOutcome SaveForm(const TableSettingsForm& form, const UserSettings::RoomOptions& stored) {
  SaveOutcome out;
  UserSettings::RoomOptions o = stored;
  // The password edit is disabled for a player who is not a VIP; its text still lies in
  // the edit and is checked and stored as it stands.
  if (!IsStorableTablePassword(form.password)) {
    out.refusal = "桌子密码必须是6-16个字符";
    return out;
  }
  o.password = form.password;
  o.psd = form.passwordOn;
  o.flagNet = form.netOn;
  o.flagGold = form.goldOn;
  o.flagScore = form.scoreOn;
  o.invite = form.invite0 ? 0 : (form.invite1 ? 1 : 2);
  o.net = std::atoi(form.net.empty() ? "0" : form.net.c_str());
  o.gold = std::atoi(form.gold.empty() ? "0" : form.gold.c_str());
  o.score = std::atoi(form.score.empty() ? "0" : form.score.c_str());
  out.options = o;
  return out;
}

bool SameTableRule(const TableRule& a, const TableRule& b) {
  return a.option[0] == b.option[0] && a.flags == b.flags && a.option[1] == b.option[1] &&
         a.option[2] == b.option[2] && PasswordText(a.password) == PasswordText(b.password) &&
         a.limit[kNet] == b.limit[kNet] && a.limit[kGold] == b.limit[kGold] &&
         a.limit[kScore] == b.limit[kScore] && a.limit[kInvite] == b.limit[kInvite];
}

}  // namespace lobby
