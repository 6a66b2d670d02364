// The bag's prop panel: docked at the bag's right edge, it describes the prop the player
// clicked (name, use, validity, description) and offers its use and its gift, which it hands
// to the bag as WM_BAGTIP_ACTION. In a room the use is refused with a notice.
//
// Pictures from the bag's skin folder: "bagtipbkg.png", "btn_use.png", "btn_tranf.png" and
// "../common/btn_cls.png".
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "controls/edit_prompt.h"
#include "controls/skin_window.h"
#include "lobby/shop/prop_host.h"

namespace lobby {

// Posted by the panel to the bag: wparam the prop id, lparam kBagTipUse or kBagTipGive.
inline constexpr uint32_t WM_BAGTIP_ACTION = 1925;
inline constexpr int32_t kBagTipUse = 7;
inline constexpr int32_t kBagTipGive = 8;

enum BagTipButton : int { kBagTipBtnUse = 1004, kBagTipBtnGive = 1005, kBagTipBtnClose = 1006 };

inline constexpr platform::Size kBagTipSize{228, 504};

// The panel's text items for a prop: `validity` is the bag's expiry text of the prop.
std::vector<controls::EditPrompt> BagTipItems(const PropInfo& prop, const std::string& validity);

class CBagTipInfo : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  explicit CBagTipInfo(IPropHost& host);
  ~CBagTipInfo() override;

  // Creates the hidden panel, owned by the bag.
  bool Init(platform::Window* bag, const std::string& skinFolder);
  // Fills the panel with the prop and shows it without activating it.
  void ShowProp(int32_t propId, const std::string& validity);
  void OnBtnClick(int id) override;

  int32_t PropId() const { return propId_; }
  const std::vector<controls::EditPrompt>& Items() const { return items_; }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnReloadSkin() override;

 private:
  IPropHost& host_;
  platform::Window* bag_ = nullptr;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::vector<controls::EditPrompt> items_;
  int32_t propId_ = 0;
};

}  // namespace lobby
