// The purchase dialog of a shop: how many units of one goods entry (1..9999, with minus and
// plus), the unit price and the amount due, and the buy request on OK. A purchase the
// player cannot pay for is refused before anything is sent. It is modeless: the shop stays
// usable while it shows; the server's answer is shown by the main window.
//
// Pictures from the shop's skin folder: "buybkg.png", "btn_close.png", "btn_sub.png",
// "btn_add.png", "btn_ok.png", "btn_cancel.png" and "editbkg.png".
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

enum BuyButton : int {
  kBuyClose = 1000,
  kBuyLess = 1001,
  kBuyMore = 1002,
  kBuyOk = 1003,
  kBuyCancel = 1004,
};

inline constexpr char kBuyNoGoldText[] = "购买失败，金币不足";
inline constexpr char kBuyNoGoldBarsText[] = "购买失败，金条不足";

// A value as the dialog shows it: "%d" below 100000, else whole 万.
std::string BuyValueText(int64_t value);
// The amount due for `quantity` units.
int64_t BuyAmountDue(const GoodsInfo& goods, int32_t quantity);

class CBuyDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  explicit CBuyDlg(IPropHost& host);
  ~CBuyDlg() override;

  // Creates the hidden dialog, owned by the shop, from the shop's skin folder.
  bool Init(platform::Window* shop, const std::string& skinFolder);
  void Reload(const std::string& skinFolder);
  // Shows the goods with the quantity 1, centred on the shop.
  void ShowGoods(const GoodsInfo& goods);
  void OnBtnClick(int id) override;

  const GoodsInfo& Goods() const { return goods_; }
  int32_t Quantity() const { return quantity_; }
  controls::CMyEdit* QuantityEdit() const { return edit_.get(); }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }
  std::string PriceLine() const;
  std::string AmountLine() const;

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnReloadSkin() override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;
  void OnOk() override {}
  void OnCancel() override { OnBtnClick(kBuyClose); }

 private:
  void ApplyColors(bool reloaded);
  int32_t EditValue() const;
  void SetQuantity(int64_t quantity);
  void Purchase();

  IPropHost& host_;
  platform::Window* shop_ = nullptr;
  GoodsInfo goods_;
  int32_t quantity_ = 1;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::CMyEdit> edit_;
  platform::ColorRef nameColor_ = 0, labelColor_ = 0, goldColor_ = 0, barColor_ = 0;
};

}  // namespace lobby
