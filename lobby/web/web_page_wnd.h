// The common frame of the lobby's web pages (registration, recharge, update notes, the
// promotion panels): a skinned window with a background picture, one button group and one
// web view, whose page address is a configured link, the player's web-link token and a
// suffix. What a page needs of the main window comes through IWebPageHost; without one
// (no main window) a page uses the red skin, the normal layout and an empty token, and its
// actions that need the main window do nothing.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/skin_window.h"
#include "lobby/core/ui_messages.h"
#include "platform/web/html_view.h"

namespace lobby {

// What the web pages need of the main window.
class IWebPageHost {
 public:
  virtual ~IWebPageHost() = default;
  // config.ini [section] key of the program folder, read each time (empty when missing).
  virtual std::string ConfigText(const std::string& section, const std::string& key) const = 0;
  // The signed-in player: numeric user id and account (GBK).
  virtual int32_t UserId() const = 0;
  virtual std::string Account() const = 0;
  // The red skin set (else blue) and the small layout (screen below 1227 x 960).
  virtual bool RedSkin() const = 0;
  virtual bool SmallLayout() const = 0;
  // The pooled message box: kind 3, both parameters 0, OK button, `face` 0 or 1.
  virtual void ShowMsgBox(const std::string& text, int face) = 0;
  // The room window: whether there is one, show it (SW_SHOW), show it as the main window's
  // one sub-window (ShowSubWnd, which hides the others), post WM_GAME_CLICK to it.
  virtual bool HasRoomWindow() const = 0;
  virtual void ShowRoomWindow() = 0;
  virtual void ShowRoomSubWindow() = 0;
  virtual void PostGameClick(int32_t gameId) = 0;
  // The player sits in a game room (view mode 3) or a game runs as a program of its own.
  virtual bool InGameRoom() const = 0;
  // The main window's lobby button action `id` (its OnBtnClick).
  virtual void LobbyButton(int id) = 0;
  // The lobby requests (nothing is sent without a lobby-server link).
  virtual void RequestOpenGiftBag() = 0;
  virtual void RequestGetLow() = 0;
  // The values the allowance claim reads.
  virtual int32_t CarriedGold() const = 0;
  virtual int32_t BankGold() const = 0;
  virtual int32_t AllowanceThreshold() const = 0;
};

// A button of a page: id, picture (relative to the skin folder), place.
struct PageButton {
  int id;
  const char* picture;
  platform::Point at;
};

class CWebPageWnd : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  ~CWebPageWnd() override;

  platform::web::WebView* View() const { return view_.get(); }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  explicit CWebPageWnd(IWebPageHost* host);

  // Creates the page as a hidden child of `parent` with control id `id`.
  bool CreateAsChild(platform::Window* parent, int id, const char* className);
  // Creates the page as a hidden pop-up owned by `owner`.
  bool CreateAsPopup(platform::Window* owner, const char* className, bool topMost = false,
                     bool toolWindow = false);
  // The lobby-page size: 712 x 518 in the small layout, else the background's.
  void SizeForLayout();
  // The view rectangle of a full lobby page in the current layout.
  platform::Rect PageViewRect() const;
  // `normal`, or `small` in the small layout.
  platform::Point ForLayout(platform::Point normal, platform::Point small) const {
    return SmallLayout() ? small : normal;
  }

  // The button group (badge text white, zero badges hidden) with `buttons`, all visible.
  void MakeButtons(std::initializer_list<PageButton> buttons);
  // A new web view of kind `View` over `rect` with control id `id`, hidden; the view it
  // replaces is destroyed first.
  template <typename View>
  void MakeView(const platform::Rect& rect, int id) {
    view_.reset();
    auto view = std::make_unique<View>();
    view->Create(this, rect, id);
    view_ = std::move(view);
  }
  // Opens `address` in the view and shows the view.
  void OpenPage(const std::string& address);

  // The link config.ini [section] key (through the host, else the program folder's file).
  std::string Link(const char* section, const char* key) const;
  // The player's web-link token (user id and account); empty without a host.
  std::string Token() const;
  bool RedSkin() const { return !host_ || host_->RedSkin(); }
  bool SmallLayout() const { return host_ && host_->SmallLayout(); }
  // The back button of the lobby's pages: hide the page, show the room window.
  void BackToRoom();

  IWebPageHost* host_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<platform::web::WebView> view_;
};

}  // namespace lobby
