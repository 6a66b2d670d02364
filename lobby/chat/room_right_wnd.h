// CRoomRightWnd: the strip at the right edge of the main window shown while the player is in
// a table room. It holds the room's player list (a user card when the mouse rests on a
// player, the main window's player menu on a right click), the room's chat text with its
// buttons (say, horn, faces, clear, administrators) and, for the game 11007 only, a ranking
// page and a link page with a "more" button in place of the chat. The panel sends nothing to
// a server: its buttons and the menu go to the main window's windows through IRoomRightHost,
// and the main window fills the player list and the chat.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "controls/player_list_wnd.h"
#include "controls/rich_edit_ctrl_ex.h"
#include "controls/skin_window.h"
#include "lobby/chat/chat_view.h"
#include "lobby/popups/tip_card_dlg.h"
#include "lobby/room/player_menu_action.h"
#include "platform/web/html_view.h"
#include "protocol/records_shared.h"
#include "utility/draw/picture_cache.h"

namespace lobby {

class CMenuDlg;

inline constexpr int kRoomRightId = 1080;
inline constexpr int32_t kWebFormGameId = 11007;

enum RoomRightButton : int {
  kRightBtnMore = 1000,
  kRightBtnSay = 1001,
  kRightBtnHorn = 1002,
  kRightBtnFace = 1003,
  kRightBtnClear = 1004,
  kRightBtnAdmin = 1005,
};

// What the panel asks of the main window.
class IRoomRightHost {
 public:
  virtual ~IRoomRightHost() = default;
  // The room window shows a room's tables or has a separately started game attached.
  virtual bool RoomShowsGame() = 0;
  // The horn button: the horn dialog for the room, with the bag's count of small horns.
  virtual void ShowHornDialog(int32_t roomId) = 0;
  // The face button: the emoticon picker placed against the panel (its screen rectangle)
  // and shown, or hidden when it shows.
  virtual void ToggleFacePicker(const platform::Rect& panelOnScreen) = 0;
  // The "more" button: the web detail dialog, centred on the main window.
  virtual void ShowWebDetail() = 0;
  // A link clicked in the chat (GBK); only web links are opened.
  virtual bool OpenLink(const std::string& gbkLink) = 0;
  // The panel was shown or hidden.
  virtual void OnRoomRightShown(bool shown) = 0;
  // The room's record of a player: the empty record (table and seat -1) when it has none.
  virtual UserInfo RoomPlayer(int32_t roomId, int64_t key) = 0;
  virtual int32_t RoomType(int32_t roomId) = 0;
  // The local player's VIP time has run out.
  virtual bool VipExpired() = 0;
  // The main window's player menu, null while it has none; its choices go to the main window.
  virtual CMenuDlg* PlayerMenu() = 0;
  // The main window's text tip goes away when it shows.
  virtual void HideTextTip() = 0;
  // The signed-in account is an administrator: the console button shows.
  virtual bool IsAdministrator() = 0;
  // The console button: the administrators' console, run modally.
  virtual void RunAdminConsole() = 0;
};

struct RoomRightSettings {
  bool smallLayout = false;
  bool redSkin = false;
  bool oldWindows = false;  // selects the link page's "link" address over "link1"
  std::string programFolder;
  int64_t ownKey = 0;  // the local player, pinned first in the player list
};

// The player list's columns (VIP badge, nickname, gold) in each layout: the list's width
// (246, 216) less the vertical scroll bar of a full room. The skin's "title.png" and
// "title_small.png" draw their headers at these widths.
inline constexpr char kPlayerColumns[] = "20,112,100";
inline constexpr char kSmallPlayerColumns[] = "20,86,96";

class CRoomRightWnd : public controls::CSkinWnd,
                      public controls::IBtnGroupCallback,
                      public chat::IRoomRightPanel {
 public:
  explicit CRoomRightWnd(IRoomRightHost* host);
  ~CRoomRightWnd() override;

  // The hidden child 1080 of the main window, built from `skinFolder` (…/roomright/).
  bool Init(platform::Window* mainWnd, const std::string& skinFolder,
            const RoomRightSettings& settings);
  // After a skin switch: the pictures, the list's and the chat's colours of `redSkin`.
  void ReloadSkin(const std::string& skinFolder, bool redSkin);
  // Entering a table room (before the panel shows) or leaving it with (0, 0).
  void SetGame(int32_t roomId, int32_t gameId);
  void OnBtnClick(int id) override;
  // The card of a player of the room, left of the player list.
  void ShowUserCard(const UserInfo& player);

  // chat::IRoomRightPanel
  int32_t RoomId() const override { return roomId_; }
  bool ShowsGame() const override;
  bool AddChatMsg(const std::string& text, uint32_t colour) override;

  int32_t GameId() const { return gameId_; }
  controls::CRichEditCtrlEx* Chat() const { return chat_.get(); }
  controls::CPlayerListWnd* PlayerList() const { return players_.get(); }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }
  platform::web::HtmlViewNoScroll* RankPage() const { return rankPage_.get(); }
  platform::web::HtmlViewNoScroll* LinkPage() const { return linkPage_.get(); }
  CTipDlg* UserCard() const { return card_.get(); }

 protected:
  void OnReloadSkin() override;
  void OnShow(bool shown) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;

 private:
  void CreatePlayerList();
  void CreateChat();
  void CreatePages();
  void CreateUserCard();
  void OnPlayerListNotify(int64_t key, int event);
  void ShowPlayerMenu(int64_t key);
  // The blue skin set's colours need the main window; without it the red ones apply.
  bool BlueSkin() const { return host_ && !settings_.redSkin; }
  controls::PlayerListSkin ListSkin(bool reload) const;
  platform::ColorRef ChatBackground(bool reload) const;

  IRoomRightHost* host_;
  RoomRightSettings settings_;
  std::string background_, webBackground_;  // picture names of the two forms
  Utility::SharedPicture scrollBitmap_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<CTipDlg> card_;
  platform::ColorRef cardTextColor_ = 0;
  std::unique_ptr<controls::CPlayerListWnd> players_;
  std::unique_ptr<controls::CRichEditCtrlEx> chat_;
  std::unique_ptr<platform::web::HtmlViewNoScroll> rankPage_, linkPage_;
  int32_t roomId_ = 0;
  int32_t gameId_ = 0;
};

}  // namespace lobby
