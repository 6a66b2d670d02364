// The login panel, as far as the main window's opening needs it: built from its skin
// folder, sized to its background and centred, with its advertisement view shown later by
// the main window, and a close that asks the main window to quit. The account and password
// fields, the button group and the log-in itself come with the login issue.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "utility/picture.h"

namespace lobby {

// The message the login panel sends its main window (wParam 1001: closed, 1002: log in).
inline constexpr uint32_t WM_LOBBY_LOGINCMD = 1124;

class CLoginDlg : public platform::Window {
 public:
  // `owner` is the main window; the panel is a top-level window it owns.
  explicit CLoginDlg(platform::Window* owner);
  ~CLoginDlg() override;

  // Creates the hidden panel and builds it from `skinFolder` (ends with '/'): the
  // background gives the size, the panel is centred over its owner (or the work area while
  // the owner is hidden), the advertisement view is created hidden.
  bool Init(const std::string& skinFolder);

  // The advertisement web view (a plain child until web views exist).
  platform::Window* AdvertView() const { return advert_.get(); }
  void ShowAdvert();

  const std::string& SkinFolder() const { return skinFolder_; }
  bool HasBackground() const { return background_ != nullptr; }

  // The close button's place (id 1001 at (560, 5)).
  platform::Rect CloseButtonRect() const;

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  bool OnEraseBackground(platform::DeviceContext& dc) override { return true; }
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnOk() override {}
  void OnCancel() override;
  void OnClose() override { OnCancel(); }

 private:
  struct Picture {
    Utility::PicturePtr picture;
    platform::Point at;
    int columns = 1;
    int rows = 1;
  };
  void LoadPicture(const char* file, platform::Point at, int columns, int rows);

  platform::Window* owner_;
  std::string skinFolder_;
  Utility::PicturePtr background_;
  std::vector<Picture> pictures_;
  std::unique_ptr<platform::Window> advert_;
  bool closePressed_ = false;
};

}  // namespace lobby
