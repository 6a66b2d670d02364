// What the bank's deposit and withdrawal pages share: an amount edit, six quick amounts, an
// "all" button and a confirm button over a background of which the small layout shows only
// the part right of and below a corner. The two pages (storage_wnd.h, take_out_wnd.h) say
// what is theirs: their pictures and places, and what the confirm button checks and sends.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/my_edit.h"
#include "controls/skin_window.h"
#include "lobby/bank/bank_host.h"

namespace lobby {

// The quick amounts, in button order: 50万, 100万, 500万, 1000万, 5000万 and 1亿.
inline constexpr int32_t kQuickAmounts[6] = {500000,   1000000,  5000000,
                                             10000000, 50000000, 100000000};

class CBankMoneyPage : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  // One page's own layout; points are {small layout, big layout}.
  struct Layout {
    int windowId;
    const char* className;
    const char* background;
    platform::Size smallCut;      // taken off the picture's size in the small layout
    platform::Point smallCorner;  // the picture's part painted in the small layout
    int confirmId, allId, firstQuickId;
    const char* confirmPicture;
    const char* amountPrompt;
    platform::Point amountAt[2], confirmAt[2], allAt[2];
    bool password;  // a safe-password edit below the amount's
    platform::Point passwordAt[2];
    bool quickFirst;  // the quick amounts are added before confirm and all (else after)
  };

  ~CBankMoneyPage() override;

  // Creates the page as a hidden child of the bank panel and builds it from `skinFolder`.
  bool Create(platform::Window* panel, const std::string& skinFolder);
  // After a skin switch: the pictures of the page and the look of its edits.
  void Reload(const std::string& skinFolder);
  void OnBtnClick(int id) override;

  // The size the page takes off its picture in the small layout (nothing in the big one).
  platform::Size SmallCut() const;
  controls::CMyEdit* AmountEdit() const { return amount_.get(); }
  controls::CMyEdit* PasswordEdit() const { return password_.get(); }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  CBankMoneyPage(IBankHost& host, const Layout& layout);

  IBankHost& Host() const { return host_; }
  int LayoutIndex() const { return host_.SmallLayout() ? 0 : 1; }
  // The gold the "all" button puts into the amount edit.
  virtual int32_t AllAmount() const = 0;
  // The confirm button: checks the input and sends the request.
  virtual void Confirm() = 0;

  void OnPaintContent(platform::DeviceContext& dc) override;

 private:
  IBankHost& host_;
  const Layout& layout_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::CMyEdit> amount_;
  std::unique_ptr<controls::CMyEdit> password_;
};

}  // namespace lobby
