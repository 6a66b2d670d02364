// The game window's side panel: the chat text, the players of the table and (in match
// rooms) the match pane, switched by a row of tab buttons. It fills nothing itself: the
// game window writes the chat lines and player rows into it, the game picks its tab.
//
// The chat text is the rich chat control: coloured lines in which face codes become the
// lobby's animated faces, with scroll bars drawn from the skin's "scroll.bmp". A room
// without a match pane keeps its panes on tabs 1003 to 1005. The panel is slightly
// see-through, so the game shows behind it.
//
// User-interface thread.
#pragma once

#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/player_list_wnd.h"
#include "controls/rich_edit_ctrl_ex.h"
#include "controls/skin_window.h"
#include "lobby/matches/match_wnd.h"
#include "utility/draw/picture_cache.h"

namespace lobby::game {

enum GameChatTab {
  kTabChat = 1001,
  kTabPlayers = 1002,
  kTabMatch = 1003,
  kTabRank = 1004,
  kTabInfo = 1005,
};

class CGameChatDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  static constexpr int kOpacity = 225;

  CGameChatDlg();
  ~CGameChatDlg() override;

  // Creates the hidden panel owned by the game window and builds it from `skinFolder` for a
  // room of `roomType` (0 a match room); outside the small layout the skin's
  // "config_big.ini", when it has one, replaces its "config.ini". The chat's faces come
  // from the lobby's `imageFolder` + "gif/", the player list's icons and VIP badges from its
  // "common/" folder.
  bool Init(platform::Window* owner, const std::string& skinFolder, int roomType, bool smallLayout,
            const std::string& imageFolder);
  void OnBtnClick(int id) override;

  controls::CPlayerListWnd* PlayerList() const { return players_.get(); }
  controls::CRichEditCtrlEx* ChatText() const { return chat_.get(); }
  // The match pane; null when it could not be created.
  CMatchWnd* MatchPanel() const { return match_.get(); }
  controls::IBtnGroup* Tabs() const { return tabs_.get(); }
  bool IsMovable() const { return movable_; }

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;
  void OnShow(bool shown) override;
  void OnOk() override {}
  void OnCancel() override {}

 private:
  platform::Window* owner_ = nullptr;
  int roomType_ = 2;
  bool movable_ = false;
  Utility::SharedPicture scrollBitmap_;  // outlives the chat's skinned bars
  bool scrollBarsTried_ = false;         // the bars were skinned (or their bitmap missed)
  std::unique_ptr<controls::IBtnGroup> tabs_;
  std::unique_ptr<controls::CPlayerListWnd> players_;
  std::unique_ptr<controls::CRichEditCtrlEx> chat_;
  std::unique_ptr<CMatchWnd> match_;
};

}  // namespace lobby::game
