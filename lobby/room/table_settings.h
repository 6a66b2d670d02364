// The table settings as the settings dialog holds them, the file section they are kept in,
// and the table rule they make: the password (VIP players only), three table conditions
// each switched on by its box, and the choice between the two invitation options.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lobby/account/user_settings.h"
#include "protocol/records_shared.h"

namespace lobby {

// Table-rule flag bits of the three conditions.
inline constexpr int32_t kRuleNet = 0x08, kRuleGold = 0x10, kRuleScore = 0x20;

// The dialog's boxes and edits.
struct TableSettingsForm {
  bool vip = false;                                     // password box and edit enabled
  bool passwordOn = false;                              // box 1002
  std::string password;                                 // the password edit
  bool netOn = false, goldOn = false, scoreOn = false;  // boxes 1003-1005
  std::string net, gold, score;                         // the limit edits
  bool invite0 = false, invite1 = false;                // boxes 1007 and 1008

  // The edit a box switches: ticking a box whose edit is empty puts "0" into it.
  void TickCondition(int box, bool ticked);
  // 1007 and 1008 act as a pair of radio buttons.
  void TickInvite(int box);

  // The password the rule carries: the edit's text while the edit is enabled (VIP and box
  // 1002), else empty.
  std::string RulePassword() const;
  int32_t InviteFlag() const { return !invite0 && invite1 ? 1 : 0; }
};

// The rule built from the form and the lobby settings page's watch option.
TableRule BuildTableRule(const TableSettingsForm& form, bool watch);

// Fills the form from the file's section (and the player's VIP state).
TableSettingsForm FormFromOptions(const UserSettings::RoomOptions& options, bool vip,
                                  const TableSettingsForm& before = {});

// What OK does: the options to write, or the refusal text when the password is 1 to 5 or
// more than 16 bytes (nothing is written then). `stored` supplies what the form cannot.
struct SaveOutcome {
  std::optional<UserSettings::RoomOptions> options;
  std::string refusal;
};
SaveOutcome SaveForm(const TableSettingsForm& form, const UserSettings::RoomOptions& stored);

// The table rule after the settings changed: the settings dialog's part from its form (the
// kept rule's own when there is no dialog) and the lobby settings page's watch option.
TableRule NextTableRule(const TableRule& kept, const TableSettingsForm* dialog, bool watch);

// Field by field: watch, flags, the reserved bytes, the password as texts, the limits and
// the invitation.
bool SameTableRule(const TableRule& a, const TableRule& b);

}  // namespace lobby
