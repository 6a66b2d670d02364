// The bank's two safe-password pages: CSetBankPsdWnd (tab 10023) gives the bank a first safe
// password, CChgBankPsdWnd (tab 10022) changes it. Each checks what was typed in a fixed
// order with fixed texts, then sends only digests (MSGMODIFYPASSWORD, kind 1). The answer
// goes to the main window, which tells the player and the panel.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "controls/my_edit.h"
#include "controls/skin_window.h"
#include "lobby/bank/bank_host.h"

namespace lobby {

enum BankPasswordButton : int { kChangePasswordOk = 10024, kSetPasswordOk = 10028 };

// What a page checks, without its edits: the notice that refuses the typed texts (kind and
// text), whether the edits are emptied, and the digests it sends when nothing refuses.
struct PasswordSubmission {
  int32_t refusalKind = 0;  // 0: sent
  std::string refusal;
  bool clear = false;
  std::string oldDigest, newDigest;
};
PasswordSubmission CheckSetPassword(const std::string& password, const std::string& repeated);
PasswordSubmission CheckChangePassword(bool hasSafePassword, const std::string& oldPassword,
                                       const std::string& password, const std::string& repeated);

class CBankPasswordPage : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  // A page's own layout; points are {small layout, big layout}.
  struct EditRow {
    const char* prompt;
    platform::Point at[2];  // small layout, big layout
  };
  struct Layout {
    int windowId;
    const char* className;
    const char* background;
    platform::Size smallCut;
    platform::Point smallCorner;
    int okId;
    platform::Point okAt[2];
    std::vector<EditRow> edits;
  };

  ~CBankPasswordPage() override;

  bool Create(platform::Window* panel, const std::string& skinFolder);
  void Reload(const std::string& skinFolder);
  void OnBtnClick(int id) override;
  // Empties every edit of the page.
  void ClearInputs();

  controls::CMyEdit* Edit(size_t i) const { return i < edits_.size() ? edits_[i].get() : nullptr; }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  CBankPasswordPage(IBankHost& host, const Layout& layout);
  IBankHost& Host() const { return host_; }
  std::string Text(size_t i) const;
  virtual PasswordSubmission Check() const = 0;

  void OnPaintContent(platform::DeviceContext& dc) override;

 private:
  IBankHost& host_;
  const Layout& layout_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::vector<std::unique_ptr<controls::CMyEdit>> edits_;
};

class CSetBankPsdWnd : public CBankPasswordPage {
 public:
  explicit CSetBankPsdWnd(IBankHost& host);

 protected:
  PasswordSubmission Check() const override;
};

class CChgBankPsdWnd : public CBankPasswordPage {
 public:
  explicit CChgBankPsdWnd(IBankHost& host);

 protected:
  PasswordSubmission Check() const override;
};

}  // namespace lobby
