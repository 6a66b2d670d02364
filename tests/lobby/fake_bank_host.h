// A main window's bank side for the bank's windows under test: what the player holds is set
// by the test, and every box and request is written down as a line ("box <kind> <text>",
// "inout <type> <amount> <digest>", "transfer <receiver> <amount> <digest>", "out <room>
// <amount> <digest>", "code <channel>", "verify <code>", "reset <digest> <digest>",
// "refresh <mask> <flag>", "password <kind> <old> <new>").
#pragma once

#include <string>
#include <vector>

#include "lobby/bank/bank_host.h"

namespace lobby_test {

class FakeBankHost : public lobby::IBankHost, public lobby::IGameBankHost {
 public:
  int32_t gold = 0, bankGold = 0;
  bool hasSafePassword = true, inGame = false, small = false;
  lobby::BankTransferConfig limits;
  std::string skinRoot, psdLink;
  std::vector<std::string> lines;

  // The lines written since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
  }

  int32_t Gold() const override { return gold; }
  int32_t BankGold() const override { return bankGold; }
  bool HasSafePassword() const override { return hasSafePassword; }
  bool IsInGame() const override { return inGame; }
  lobby::BankTransferConfig TransferConfig() const override { return limits; }
  bool RedSkin() const override { return true; }
  bool SmallLayout() const override { return small; }
  void ShowMsgBox(int32_t kind, const std::string& text) override {
    lines.push_back("box " + std::to_string(kind) + " " + text);
  }
  void RequestBankInOut(int32_t type, int32_t amount, const std::string& digest) override {
    lines.push_back("inout " + std::to_string(type) + " " + std::to_string(amount) + " " + digest);
  }
  void RequestBankTransfer(int32_t step, int32_t receiverId, int32_t amount,
                           const std::string& digest, const std::string&) override {
    lines.push_back("transfer " + std::to_string(step) + " " + std::to_string(receiverId) + " " +
                    std::to_string(amount) + " " + digest);
  }
  void RequestModifyPassword(int32_t kind, const std::string& oldDigest,
                             const std::string& newDigest) override {
    lines.push_back("password " + std::to_string(kind) + " " + oldDigest + " " + newDigest);
  }
  void RequestRefreshInfo(int32_t mask, int32_t flag) override {
    lines.push_back("refresh " + std::to_string(mask) + " " + std::to_string(flag));
  }
  void RequestGetVerifyCode(int32_t channel) override {
    lines.push_back("code " + std::to_string(channel));
  }
  void RequestVerifyCode(const std::string& code) override { lines.push_back("verify " + code); }
  void RequestResetSafePassword(const std::string& digest,
                                const std::string& repeatedDigest) override {
    lines.push_back("reset " + digest + " " + repeatedDigest);
  }
  uint32_t RefreshIntervalMs() const override { return 60000; }
  void ShowRoomWindow() override { lines.push_back("room window"); }
  void PressLobbyButton(int id) override { lines.push_back("button " + std::to_string(id)); }
  std::string ConfigText(const std::string& section, const std::string& key) const override {
    return section == "bankpsd" && key == "getpsdlink" ? psdLink : std::string();
  }
  void OpenLink(const std::string& url) override { lines.push_back("open " + url); }
  std::string MainSkinFolder() const override { return skinRoot; }
  void RequestBankOut(int32_t roomId, int32_t amount, const std::string& digest) override {
    lines.push_back("out " + std::to_string(roomId) + " " + std::to_string(amount) + " " + digest);
  }
};

}  // namespace lobby_test
