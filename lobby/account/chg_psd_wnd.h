// The player data window's login-password page (child 1034): three password edits checked
// against the program's password rules in a fixed order, each refusal with its own text;
// only the MD5 digests of old and new password leave the page (MSGMODIFYPASSWORD, kind 0).
// The answer goes to the main window, which tells the player.
//
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/my_edit.h"
#include "controls/skin_window.h"
#include "lobby/bank/bank_password_pages.h"

namespace lobby {

// What the page asks of the main window.
class ILoginPasswordHost {
 public:
  virtual ~ILoginPasswordHost() = default;
  virtual void RequestModifyPassword(int32_t kind, const std::string& oldDigest,
                                     const std::string& newDigest) = 0;
  // A plain notice with one OK button.
  virtual void ShowPasswordNotice(const std::string& text) = 0;
  virtual bool RedSkin() = 0;
};

// The login password's rules: the first five refuse with the fields kept, the last four
// after the fields were emptied. Refusals are plain notices.
PasswordSubmission CheckLoginPassword(const std::string& oldPassword, const std::string& password,
                                      const std::string& repeated);

class CChgPsdWnd : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  static constexpr int kChildId = 1034;
  enum Button : int { kBtnOk = 1010, kBtnReset = 1011 };
  enum Field : size_t { kOld, kNew, kRepeat };

  // Without a host (no main window) the page stays silent and sends nothing.
  explicit CChgPsdWnd(ILoginPasswordHost* host) : host_(host) {}
  ~CChgPsdWnd() override;

  // The hidden child 1034 of `owner`, sized to "chgpsd.png" of `skinFolder`.
  bool Init(platform::Window* owner, const std::string& skinFolder);
  void Reload(const std::string& skinFolder);

  void OnBtnClick(int id) override;
  // Empties the three edits.
  void ClearInputs();

  controls::CMyEdit* Edit(Field field) const { return edits_[field].get(); }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }

 private:
  std::string Text(Field field) const;

  ILoginPasswordHost* host_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::array<std::unique_ptr<controls::CMyEdit>, 3> edits_;
};

}  // namespace lobby
