// CGMCtrlDlg ("GM控制"): the administrators' balance-score console of the room on show. A
// plain dialog (no skin pictures) run modally from the room side panel's console button:
// one button asks for the balance scores of every player of the room, a list shows them,
// and four number edits (numeric id, score, rounds, seconds) with their button change one
// player's score. The answers reach it through its port while it runs; rows that come while
// it is closed are dropped, and each opening starts with an empty list.
//
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/skin_window.h"
#include "lobby/admin/gm_console_view.h"
#include "platform/gfx/font.h"
#include "platform/ui/edit_control.h"

namespace lobby {

// What the console asks of the lobby.
class IGmConsoleHost {
 public:
  virtual ~IGmConsoleHost() = default;
  // The room whose tables the room window shows; 0 when none.
  virtual int32_t ShownRoom() = 0;
  // MSGGMQUERYBALANCESCORE (11220) for the room's players.
  virtual void RequestGmBalanceScore(int32_t roomId) = 0;
  // MSGGMMODIFYBALANCESCORE (11222) for one player.
  virtual void RequestGmSetBalanceScore(int32_t userId, int32_t score, int32_t rounds,
                                        int32_t seconds) = 0;
};

class CGMCtrlDlg : public controls::CSkinWnd, public IGmConsoleView {
 public:
  enum Control : int {
    kQueryAll = 1010,
    kSetScore = 1018,
    kEditUserId = 1023,
    kEditScore = 1024,
    kEditRounds = 1025,
    kEditSeconds = 1026,
    kList = 1028,
  };
  // A row as the list shows it: numeric id, nickname, balance score, seconds, rounds, extra
  // balance score.
  using Row = std::array<std::string, 6>;

  // `slot`: the lobby's port of the console, set while the console runs.
  CGMCtrlDlg(IGmConsoleHost& host, IGmConsoleView*& slot);
  ~CGMCtrlDlg() override;

  // Runs the console over `owner` until it is closed (Escape or the window's close); false
  // when it could not be made. While it runs, another call does nothing.
  bool DoModal(platform::Window* owner);
  bool IsRunning() const { return running_; }

  void OnQueryAll();
  void OnSetScore();

  // IGmConsoleView (while the console runs).
  void AddRow(const std::vector<std::string>& texts) override;
  void UpdateRow(const std::vector<std::string>& texts) override;

  const std::vector<Row>& Rows() const { return rows_; }
  platform::EditControl* Edit(int id) const;
  // The buttons' client rectangles.
  static platform::Rect ButtonRect(int id);

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  bool OnMouseWheel(const platform::MouseEvent& e, int delta) override;
  void OnOk() override {}
  void OnCancel() override;
  void OnClose() override { OnCancel(); }

 private:
  bool Build(platform::Window* owner);

  IGmConsoleHost& host_;
  IGmConsoleView*& slot_;
  bool running_ = false;
  std::vector<Row> rows_;
  size_t firstShown_ = 0;  // the list's scroll position
  std::array<std::unique_ptr<platform::EditControl>, 4> edits_;
  platform::Font font_;
};

}  // namespace lobby
