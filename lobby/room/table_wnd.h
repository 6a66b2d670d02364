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
#include "lobby/room/table_host_port.h"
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
