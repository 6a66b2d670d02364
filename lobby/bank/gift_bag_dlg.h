// The daily gift bag: a top-most pop-up with a small web page and a get button that asks
// the lobby server for the day's gift, framed by a shaped picture window (CPngDlg) that
// follows it around. Hidden, neither holds its pictures.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "lobby/bank/png_dlg.h"
#include "lobby/web/web_page_wnd.h"
#include "utility/draw/picture.h"

namespace lobby {

class CGiftBagDlg : public CWebPageWnd {
 public:
  static constexpr int kCloseButton = 1001;
  static constexpr int kGetButton = 1002;

  explicit CGiftBagDlg(IWebPageHost* host);
  ~CGiftBagDlg() override;
  // Builds the hidden pop-up owned by `owner` and its frame from `skinFolder`.
  bool Create(platform::Window* owner, const std::string& skinFolder);
  std::string Address() const;
  CPngDlg* Frame() const { return frame_.get(); }
  void OnBtnClick(int id) override;

 protected:
  void OnOk() override { OnBtnClick(kGetButton); }
  void OnCancel() override { OnBtnClick(kCloseButton); }
  void OnShow(bool shown) override;
  void OnMove(platform::Point topLeft) override;
  void OnReloadSkin() override;

 private:
  void PlaceFrame();

  std::unique_ptr<CPngDlg> frame_;
};

}  // namespace lobby
