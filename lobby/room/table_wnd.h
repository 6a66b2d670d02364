// CTableWnd: the room window's page of one room's tables. It hosts the 2-D table view, draws
// the room's name, offers table settings, quick join and back, lists the stake levels, and
// turns the 2-D view's seat clicks into sit-down and watch requests, the table password
// dialog or a notice; a seated player the pointer rests on gets his card. What it needs of
// the lobby (the players' records, the game window, requests, boxes) comes through
// ITableHost.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "controls/skin_window.h"
#include "lobby/core/ui_messages.h"
#include "lobby/room/room_wnd_2d.h"
#include "lobby/room/tables_view.h"
#include "protocol/records_shared.h"

namespace controls {
class CMyComboBox;
}

namespace lobby {

class CRoomSetDlg;
class CTipDlg;
class ITableSettingsHost;

enum TableWndId : int {
  kTableBtnSettings = 2001,
  kTableBtnQuickJoin = 2002,
  kTableBtnBack = 2003,
  kTable2DView = 1084,
  kTableStakeList = 1085,
};

class ITableHost {
 public:
  virtual ~ITableHost() = default;
  // The player's own state in the room (0 when he is not listed).
  virtual int32_t OwnState(int32_t roomId) = 0;
  virtual int32_t RoomType(int32_t roomId) = 0;
  // The room's in-process game window: exists / is shown, and its leave question.
  virtual bool HasGameWindow(int32_t roomId) = 0;
  virtual bool GameWindowVisible(int32_t roomId) = 0;
  virtual std::string GameLeaveTip(int32_t roomId) = 0;
  // Shows the room's in-process game window again (restored when it was minimised).
  virtual void ShowGameWindow(int32_t roomId) = 0;
  // A plain notice (kind 3, icon 1, OK).
  virtual void ShowNotice(const std::string& text) = 0;
  // The leave question (kind 11 with the room id, OK and Cancel).
  virtual void AskToLeave(int32_t roomId, const std::string& text) = 0;
  // Requests on the room's game link; nothing without one.
  virtual void RequestSitDown(int32_t roomId, int32_t table, int32_t seat, bool watch) = 0;
  virtual void RequestJoinTable(int32_t roomId, int32_t table) = 0;  // 13092, -1 any table
  // The lobby's table password dialog, given its target and shown / hidden.
  virtual void AskTablePassword(int32_t roomId, int32_t table, int32_t seat, bool watch) = 0;
  virtual void HideTablePassword() = 0;
  // Leaves the room (posts 11031 with the room id and 3).
  virtual void LeaveRoom(int32_t roomId) = 0;
  // The room's record of a player: the empty record when it has none.
  virtual UserInfo RoomPlayer(int32_t roomId, int64_t key) = 0;
};

class CTableWnd : public controls::CSkinWnd,
                  public controls::IBtnGroupCallback,
                  public ITablesView {
 public:
  // Its background in its skin folder, by layout.
  static constexpr char kBackground[] = "bkg_room.png";
  static constexpr char kSmallBackground[] = "bkg_room_small.png";
  // The background's file for the layout it was made in.
  std::string BackgroundFile() const { return SkinFolder() + backgroundName_; }
  CTableWnd();
  ~CTableWnd() override;

  // A hidden child of the room window; `small` is the main window's 1024 x 728 layout.
  bool Init(platform::Window* roomWnd, ITableHost* host, const std::string& skinFolder, bool small,
            bool redSkin, int64_t ownKey);
  void Reload(const std::string& skinFolder, bool redSkin);
  // The table settings dialog, a hidden pop-up of the page.
  void InitSettings(ITableSettingsHost* host);

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  CRoomWnd2D* View2D() { return view_.get(); }
  CRoomSetDlg* SettingsDlg() { return settings_.get(); }
  controls::CMyComboBox* StakeList() { return stakes_.get(); }
  controls::IBtnGroup* Buttons() { return buttons_.get(); }
  CTipDlg* UserCard() { return card_.get(); }

  void OnBtnClick(int id) override;
  // Turns a seat click of the 2-D view into its action.
  void OnSeatClick(int32_t code, int32_t table, int32_t seat);

  // ITablesView
  CTableModel* TableModel() override;
  void RedrawTable(int32_t table) override;
  void Relayout() override;
  void SetStakeLevels(const std::vector<int32_t>& levels) override;

  static TableColours Colours(bool redSkin, bool reload);

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnShow(bool shown) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;

 private:
  void OnStakeSelected(int index);
  void CreateUserCard();
  // The card of `player` at the cursor, opening within the page.
  void ShowUserCard(const UserInfo& player);

  ITableHost* host_ = nullptr;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<CRoomWnd2D> view_;
  std::unique_ptr<CRoomSetDlg> settings_;
  std::unique_ptr<controls::CMyComboBox> stakes_;
  std::unique_ptr<CTipDlg> card_;
  std::string caption_;
  platform::Font captionFont_;
  platform::ColorRef captionColour_ = 0xFFFFFF;
  const char* backgroundName_ = kBackground;
};

}  // namespace lobby
