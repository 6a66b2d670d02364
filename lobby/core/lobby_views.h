// The windows the lobby's handlers, requests and store talk to, one small port per window.
// Each window sets its port here when it is created and clears it when it goes; a handler
// whose window does not exist skips what it would have shown there.
//
// User-interface thread only.
#pragma once

namespace lobby {

namespace chat {
class IChatWindows;
class IChatRoomWindows;
class IReceiptView;
}  // namespace chat
class IMainWindow;
class IBankView;
class IResetSafePsdView;
class IMailView;
class ITaskView;
class IWheelView;
class IPlayerBaseView;
class IBagView;
class IRoomView;
class IGameListView;
class ITablesView;
class IMatchListView;
class IGmConsoleView;
class IRewardReminderView;

struct LobbyViews {
  IMainWindow* main = nullptr;
  // lobby/bank/
  IBankView* bank = nullptr;
  IResetSafePsdView* resetSafePsd = nullptr;  // the bank's reset dialog
  // lobby/mail/, tasks/, wheel/, account/, shop/, matches/, admin/
  IMailView* mail = nullptr;  // the core's mail box, once opened for the account
  ITaskView* task = nullptr;  // the core's task book, once it has its catalogue
  IWheelView* wheel = nullptr;
  IPlayerBaseView* playerBase = nullptr;
  IBagView* bag = nullptr;
  IMatchListView* matchList = nullptr;
  IGmConsoleView* gmConsole = nullptr;            // the administrators' console
  IRewardReminderView* rewardReminder = nullptr;  // the account-completion reminder
  // lobby/room/
  IRoomView* room = nullptr;
  IGameListView* gameList = nullptr;
  // lobby/chat/: the main window's side (the ticker, the room side panel, boxes, receipts)
  // and the rooms' side (the game windows, the room list) of the chat handlers
  chat::IChatWindows* chat = nullptr;
  chat::IChatRoomWindows* chatRooms = nullptr;
  chat::IReceiptView* receipts = nullptr;  // the prop and gold receipts
  ITablesView* tables = nullptr;           // the room window's table view
};

// Sets `slot` to `view` for the life of the object and clears it after (the window keeps
// one as a member, so its port goes with it).
template <typename View>
class ScopedView {
 public:
  ScopedView(View*& slot, View* view) : slot_(slot), view_(view) { slot_ = view; }
  // Clears the slot only while it still holds this view.
  ~ScopedView() {
    if (slot_ == view_)
      slot_ = nullptr;
  }
  ScopedView(const ScopedView&) = delete;
  ScopedView& operator=(const ScopedView&) = delete;

 private:
  View*& slot_;
  View* view_;
};

}  // namespace lobby
