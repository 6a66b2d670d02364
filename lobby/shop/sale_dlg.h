// The sale dialog: the bag runs it modally for a prop that turns back into gold (1200-1202,
// 1206). The player picks a quantity (1..9999, "all" takes what he holds) and sees its worth;
// OK hands the sale to the main window as a use of the prop (WM_LOBBY_USEPROP), after
// refusing a quantity of 0 or one above the count held. Enter is OK, Escape cancel.
//
// Pictures from the skin folder (the bag's "../sale/"): "bkg.png", "btn_ok.png",
// "btn_cancel.png", "btn_all.png", "editbkg.png" and "../common/btn_cls.png".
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

enum SaleButton : int {
  kSaleClose = 1001,
  kSaleOk = 1002,
  kSaleCancel = 1003,
  kSaleAll = 1004,
};

inline constexpr char kSaleBadCountText[] = "抱歉,道具使用数量不正确";
inline constexpr char kSaleShortText[] = "抱歉,道具赠送数量不足";

// What `quantity` of the prop is worth, followed by "金币".
std::string SaleValueText(int32_t propId, int32_t quantity);

class CSaleDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  CSaleDlg(IPropHost& host, platform::Window* owner);
  ~CSaleDlg() override;

  // Before DoModal: the prop, the skin folder and the count the bag holds.
  void SetProp(int32_t propId, const std::string& skinFolder, int32_t held);
  // Creates the dialog, centred on the main window, and runs it; the button that ended it.
  int DoModal();
  void OnBtnClick(int id) override;

  int32_t Quantity() const { return quantity_; }
  controls::CMyEdit* QuantityEdit() const { return edit_.get(); }
  std::string ValueText() const { return SaleValueText(propId_, quantity_); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;
  void OnOk() override { OnBtnClick(kSaleOk); }
  void OnCancel() override { OnBtnClick(kSaleCancel); }

 private:
  bool Create();
  void Sell();

  IPropHost& host_;
  platform::Window* owner_;
  int32_t propId_ = 0;
  PropInfo prop_;
  int32_t held_ = 0;
  int32_t quantity_ = 1;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::CMyEdit> edit_;
};

}  // namespace lobby
