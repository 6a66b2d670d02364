// CRoomWnd: the lobby's game area. It stacks the game-class carousel (view 0), the room list
// of a class (views 1 and 2) and the table view (view 3), shows one of them at a time, and
// runs the class click: the module's update check, then the class's rooms. CRoomShowWnd,
// the room list, shows a class's caption, its back and rule buttons and up to ten room icons
// that enter a room with one click; hidden, it holds none of its pictures (the room icons
// are read again when it is shown again). A game class that runs as its own program talks with the
// room window through copied data (its ExeGameChannel) and covers the views with its
// program panel while it runs.
//
// User-interface thread only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "controls/skin_window.h"
#include "lobby/matches/sign_up_dlg.h"
#include "lobby/room/game_exe_channel.h"
#include "lobby/room/room_entry.h"
#include "lobby/room/room_records.h"
#include "lobby/room/room_wnd_host_port.h"

namespace lobby {

class CClassShowWnd;
class CRoomExeWnd;
class CRoomWarmUp;
class CTableWnd;
class ITableHost;

inline constexpr uint32_t WM_BACK_TO_GAMES = 11033;
inline constexpr uint32_t WM_ROOM_BACK = 11035;

// A skin folder and whether it is the red one, as a window is made or switched with them.
struct SkinChoice {
  std::string folder;
  bool red = false;
};

class CRoomShowWnd : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  enum { kBtnBack = 1001, kBtnRule = 1002, kBtnFirstRoom = 1011, kMaxIcons = 10 };
  CRoomShowWnd();
  bool Init(platform::Window* roomWnd, IRoomWndHost* host, const std::string& skinFolder,
            bool small, bool redSkin);
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  void SetRuleLink(const std::string& link) { ruleLink_ = link; }
  // Shows `count` icons (at most ten) from the class's "room_<i>.png", or "Lroom_<i>.png"
  // when `large`; a missing picture falls back to the class's first one.
  void SetRoomIcons(int count, const std::string& gameKey, const std::string& programFolder,
                    bool large = false);
  // The rooms the icons enter, in the store's order.
  void SetRoomIds(std::vector<int32_t> ids) { roomIds_ = std::move(ids); }
  const std::vector<int32_t>& RoomIds() const { return roomIds_; }
  // The room rows of the class, "name#ratio#load" under their group caption.
  struct Row {
    std::string group, text;
    int32_t roomId;
  };
  void ClearRows() { rows_.clear(); }
  void AddRow(Row row) { rows_.push_back(std::move(row)); }
  // The row of the room (a room row, or the match row of instance `roomId`) takes `text`
  // and is repainted.
  void SetItemCountText(const std::string& text, int32_t roomId);
  const std::vector<Row>& Rows() const { return rows_; }

  // ---- the match class's rows: one per match item, showing its current instance ----
  struct MatchRow {
    int32_t itemId = 0;
    int32_t roomId = 0;  // the instance shown; 0 before the sign-up server named one
    int32_t kind = 0;    // 1 starts when full, 2 timed
    int32_t state = 0;   // 0 not open, 1 sign up (fee), 2 sign up (free), 3 signed up or over,
                         // 4 started
    bool hot = false;
    std::string title;  // empty for a one-line row
    std::string text;   // "condition#count", or "name#condition#count" for a one-line row
  };
  // The items being fetched: rows of items not named go, new items get an empty row at the
  // end, in the order given.
  void SetMatchItems(const std::vector<int32_t>& itemIds);
  std::vector<int32_t> MatchItemIds() const;
  const std::vector<MatchRow>& MatchRows() const { return matchRows_; }
  void UpdateMatchRow(const std::string& title, int32_t kind, int32_t itemId, bool hot);
  void UpdateMatchRowText(const std::string& text, int32_t kind, int32_t itemId, int32_t roomId,
                          int32_t state, bool hot, bool oneLine = false);
  void UpdateMatchStatus(int32_t roomId, int32_t state);
  // The row of instance `roomId` shows no instance any more.
  void RemoveMatchItem(int32_t roomId);
  // Every row shows no instance.
  void ClearMatchInstances();
  // The rectangle of match row `index` (client coordinates): narrower in the small layout,
  // whose room window shows the list only 710 pixels wide.
  platform::Rect MatchRowRect(size_t index) const;
  // A click on the row of instance `roomId`: the update check of the match's game, then
  // its sign-up card.
  void OpenMatchRow(int32_t roomId);
  // The sign-up card: shown for instance `roomId`, hidden for `roomId`.
  void ShowSignUpCard(int32_t roomId);
  void HideSignUpCard(int32_t roomId);
  // The card, made when first asked for: a room list whose matches are never opened decodes
  // none of its pictures.
  CSignUpDlg* SignUpCard();
  // A skin switch: the card takes the new skin now, or when it is made.
  void ReskinSignUpCard(const std::string& skinFolder, bool redSkin);
  controls::IBtnGroup* Buttons() { return buttons_.get(); }
  void OnBtnClick(int id) override;

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;

 private:
  // The card shows instance `roomId`: it follows the record's changes.
  bool CardShows(int32_t roomId) const;

  platform::Window* roomWnd_ = nullptr;
  bool small_ = false;
  IRoomWndHost* host_ = nullptr;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::string caption_, ruleLink_;
  platform::Font captionFont_;
  platform::ColorRef captionColour_ = 0xFFFFFF;
  std::vector<int32_t> roomIds_;
  std::vector<Row> rows_;
  std::vector<MatchRow> matchRows_;
  platform::Font rowFont_;
  std::unique_ptr<CSignUpDlg> card_;
  SkinChoice cardSkin_;                   // the skin the card is made with
  std::optional<SkinChoice> cardReskin_;  // the last skin switched to before it was made
};

class CRoomWnd : public controls::CSkinWnd {
 public:
  CRoomWnd();
  ~CRoomWnd() override;

  // Its background in its skin folder, which the carousel shows too: decoded ahead of the
  // entry. The room window draws it itself only where the shown view lets it be seen.
  static constexpr char kBackground[] = "bkg.png";

  // The child 1079 of the main window with its views; the table view answers to `tables`.
  bool Init(platform::Window* mainWnd, IRoomWndHost* host, ITableHost* tables,
            const std::string& skinFolder, const std::string& programFolder, bool small,
            bool redSkin, int64_t ownKey);

  // Switches the view (0 classes, 1 a class's rooms, 2 matches, 3 a room's tables).
  void EnterGame(int mode, const RoomRecord& room, const RoomClass& game);
  // After a skin-set change: the room window's pictures and every view's, from `skinFolder`.
  void Reload(const std::string& skinFolder, bool redSkin);
  void OnGameClick(int32_t classId);
  // Back to the game classes; a game program that runs is detached (it ends with its room).
  void OnBackToGames();
  void OnBackOneLevel();

  int ViewMode() const { return mode_; }
  CClassShowWnd* Carousel() { return carousel_.get(); }
  // The room list, made when first asked for (it shows only once a class is picked); null
  // when it cannot be made.
  CRoomShowWnd* RoomList();
  // The room list if it has been made: what only updates its rows needs no list before.
  CRoomShowWnd* MadeRoomList() { return rooms_.get(); }
  CTableWnd* Tables() { return tables_.get(); }
  // The warm-up of the rooms of the class whose room list shows, until a room of it is
  // entered or the list is left; null otherwise.
  const CRoomWarmUp* RoomWarmUp() const { return warmUp_.get(); }
  // The panel of a game program that runs; null when it could not be made.
  CRoomExeWnd* ProgramPanel() { return program_.get(); }
  // A game program is attached (it said hello and was not detached since).
  bool HasExeGame() const;
  // The channel with the started game program; null when the host has none.
  game::ExeGameChannel* ExeChannel() { return exeChannel_.get(); }
  // The refresh timer after a game program's game over (a tick a second).
  void StartExeRefreshTimer();
  void StopExeRefreshTimer();

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;
  void OnPaint(platform::DeviceContext& dc) override;
  void OnShow(bool shown) override;
  void OnTimer(uint32_t id) override;
  platform::LResult OnCopyData(platform::WindowHandle sender, uint64_t tag,
                               std::span<uint8_t> data) override;

 private:
  // A shown view hides the whole room window.
  bool ViewHidesAll() const;

  IRoomWndHost* host_ = nullptr;
  ITableHost* tableHost_ = nullptr;
  std::string programFolder_;
  bool small_ = false;
  // The skin the window was made with, and the last one it was switched to: a room list made
  // later is made and switched as one made with the window would have been.
  SkinChoice madeSkin_;
  std::optional<SkinChoice> reskin_;
  int mode_ = 0;
  std::unique_ptr<CClassShowWnd> carousel_;
  std::unique_ptr<CRoomShowWnd> rooms_;
  std::unique_ptr<CTableWnd> tables_;
  std::unique_ptr<CRoomExeWnd> program_;
  std::unique_ptr<game::ExeGameChannel> exeChannel_;
  std::unique_ptr<CRoomWarmUp> warmUp_;
};

}  // namespace lobby
