// The gift dialog: the bag runs it modally for a prop that can be given (1200-1202, 1206).
// The player types the receiver's numeric ID and a count (1..9999, shown in Chinese capital
// numerals); OK refuses a gift to himself, a count of 0 and a count above the one held, and
// otherwise asks the server to give the props. The receipt comes with the server's
// confirmation. Every button closes the dialog; Enter is OK, Escape cancel.
//
// Pictures from the skin folder (the bag's "../propgiving/"): "bkg.png", "btn_ok.png",
// "btn_cancel.png", "editbkg.png" and "../common/btn_cls.png".
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/my_edit.h"
#include "controls/skin_window.h"
#include "lobby/shop/prop_host.h"

namespace lobby {

enum PropGivingButton : int { kGivingClose = 1001, kGivingOk = 1002, kGivingCancel = 1003 };

inline constexpr char kGiveToSelfText[] = "抱歉,该道具不能赠送给自己";
inline constexpr char kGiveBadCountText[] = "抱歉,道具赠送数量不正确";
inline constexpr char kGiveShortText[] = "道具数量不足，快去购买吧";

class CPropGivingDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  CPropGivingDlg(IPropHost& host, platform::Window* owner);
  ~CPropGivingDlg() override;

  // Before DoModal: the skin folder, the prop and the count the bag holds.
  void SetProp(const std::string& skinFolder, int32_t propId, int32_t held);
  // Creates the dialog, centred on the main window, and runs it; the button that ended it.
  int DoModal();
  void OnBtnClick(int id) override;

  controls::CMyEdit* ReceiverEdit() const { return receiver_.get(); }
  controls::CMyEdit* CountEdit() const { return count_.get(); }
  int32_t Count() const { return countValue_; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;
  void OnOk() override { OnBtnClick(kGivingOk); }
  void OnCancel() override { OnBtnClick(kGivingCancel); }

 private:
  bool Create();
  void Give();

  IPropHost& host_;
  platform::Window* owner_;
  int32_t propId_ = 0;
  int32_t held_ = 0;
  PropInfo prop_;
  int32_t countValue_ = 0;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::CMyEdit> receiver_, count_;
};

}  // namespace lobby
