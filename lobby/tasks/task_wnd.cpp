/*
 * Shows the task book as a tabbed list with counted buttons. The constructor registers the window
 * as the book's view, and Create builds the buttons and list and fills them from the book. After
 * that, changes arrive through OnTaskChanged, which edits single rows, and OnTasksSettled, which
 * lays them out. Clicks go the other way: tab buttons refill the list, while the list's own
 * buttons become requests to the host.
 */
#include "lobby/tasks/task_wnd.h"

#include "controls/control_messages.h"
#include "lobby/core/caches.h"

namespace lobby {

namespace {

struct TabButton {
  int id;
  TaskTab tab;
  const char* picture;
  const char* badge;
  platform::Point at;
};

// Create, OnReloadSkin, UpdateBadges, SelectTab and OnBtnClick all walk this table, so a tab's
// button, pictures and count stay matched; a new tab needs one row here.
constexpr TabButton kTabs[] = {
    {CTaskWnd::kBtnAll, TaskTab::kAll, "btn_all.png", "allnumbkg.png", {32, 52}},
    {CTaskWnd::kBtnWait, TaskTab::kWait, "btn_wait.png", "waitnumbkg.png", {154, 52}},
    {CTaskWnd::kBtnGot, TaskTab::kGot, "btn_got.png", "gotnumbkg.png", {276, 52}},
    {CTaskWnd::kBtnFinish, TaskTab::kFinish, "btn_finish.png", "finishnumbkg.png", {398, 52}},
};
constexpr platform::Point kBadgeAt{88, 10};
constexpr platform::Point kBackAt{489, 2};
constexpr char kBackPicture[] = "../common/btn_back.png";
constexpr platform::Rect kListRect{25, 95, 525, 515};

}  // namespace

CTaskWnd::CTaskWnd(ITaskHost* host, TaskBook& book, bool redSkin)
    : host_(host), book_(book), red_(redSkin) {
  book_.SetView(this);
}

// The book lets go of the window first, so it can't call into one half taken down. The button
// group is then unhooked from the parts, and the list goes before the window it was created in.
CTaskWnd::~CTaskWnd() {
  book_.LeaveView(this);
  SetParts({});
  list_.reset();
  Destroy();
}

controls::TaskListSkin CTaskWnd::ListSkin() const {
  controls::TaskListSkin skin;
  skin.folder = SkinFolder();
  if (red_) {
    skin.background = 0x0B90CD;
    skin.nameColor = 0x02FBFF;
    skin.descriptionColor = 0xF7F7F7;
    skin.progressColor = 0xF7F7F7;
    skin.rewardColor = 0x0225FF;
    skin.timeColor = 0x07DFE3;
  } else {
    skin.background = 0xE8CBAB;
    skin.nameColor = 0x0034DF;
    skin.descriptionColor = 0xFF6C00;
    skin.progressColor = 0xFF8F00;
    skin.rewardColor = 0x0034DF;
    skin.timeColor = 0xCC00FF;
  }
  return skin;
}

bool CTaskWnd::Create(platform::Window* main, const std::string& skinFolder) {
  // A window that already exists is kept, and the rest of the setup runs again on it.
  if (!IsCreated() && !CreateChild(main, {0, 0, 0, 0}, kChildId, "CTaskWnd"))
    return false;
  SetSkinFolder(skinFolder);
  SetBackground("bkg.png");
  // The window takes the size of its background picture, so the picture has to be set first;
  // without one the size stays as it was.
  if (const Utility::Picture* bkg = Background()) {
    const auto [w, h] = Utility::GetBitmapSize(bkg);
    Move(platform::Rect::FromXYWH(0, 0, w, h));
  }
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, true);
  buttons_->AddBtn(kBtnBack, skinFolder + kBackPicture, kBackAt.x, kBackAt.y, true,
                   controls::kBtnNormal, false);
  for (const TabButton& t : kTabs)
    buttons_->AddBadgeBtn(t.id, skinFolder + t.picture, skinFolder + t.badge, t.at.x, t.at.y,
                          kBadgeAt.x, kBadgeAt.y, true, controls::kBtnNormal, 0, false);
  SetParts({buttons_.get()});
  list_ = std::make_unique<controls::CTaskListWnd>();
  // If the list can't be created, list_ goes back to null and Create still succeeds: the code that
  // uses the list tests the pointer, and the tab buttons and their counts work without it.
  if (list_->Create(this)) {
    list_->Move(kListRect);
    list_->InitSkin(ListSkin());
    // The book counts the time left down and times the tasks out, window or not.
    list_->LeaveCountingToOwner();
    list_->SetItemPictureSource([](int item) { return GetPropImage(item); });
    list_->SetTaskConfigs(book_.Catalogue());
    list_->Show(platform::ShowMode::kShow);
  } else {
    list_.reset();
  }
  // Comes after the list has its catalogue and skin, because this fills in the rows the book
  // already holds.
  SelectTab(TaskTab::kAll);
  UpdateBadges();
  return true;
}

void CTaskWnd::Reskin(const std::string& skinFolder, bool redSkin) {
  red_ = redSkin;
  ReloadSkin(skinFolder);
}

void CTaskWnd::OnReloadSkin() {
  // Button pictures carry the folder in their path, so they are set again from the new folder. The
  // list takes its folder and colours together from ListSkin, which reads the red_ that Reskin set
  // beforehand.
  buttons_->SetBtnImage(kBtnBack, SkinFolder() + kBackPicture);
  for (const TabButton& t : kTabs)
    buttons_->SetBadgeBtnImage(t.id, SkinFolder() + t.picture, SkinFolder() + t.badge);
  if (list_)
    list_->ReloadSkin(ListSkin());
}

void CTaskWnd::OnTaskChanged(const TaskState& task, int32_t stateBefore) {
  if (list_) {
    // The book has already stored the new state, so the old one must come in as a parameter. With
    // kWait selected, a task going from 0 to 1 loses its row; with kAll selected, the row is
    // updated in place.
    switch (TaskStates::RowChange(tab_, stateBefore, task.state)) {
      case TaskRowChange::kSet:
        list_->SetTask(task.id, task.state, task.progress, task.minutesLeft);
        break;
      case TaskRowChange::kRemove:
        list_->RemoveTask(task.id);
        break;
      case TaskRowChange::kNone:
        break;
    }
  }
  // Counts are refreshed even when the selected tab has no row to change, since the task may have
  // moved between two other tabs.
  UpdateBadges();
}

void CTaskWnd::OnTasksSettled() {
  Relayout();
}

void CTaskWnd::Relayout() {
  if (!list_)
    return;
  // Rows are placed here rather than after each SetTask, so a batch of changes costs one layout.
  list_->Relayout();
  list_->InvalidateAll();
}

void CTaskWnd::UpdateBadges() {
  for (const TabButton& t : kTabs)
    buttons_->SetBtnBadge(t.id, book_.States().Count(t.tab));
}

void CTaskWnd::SelectTab(TaskTab tab) {
  tab_ = tab;
  // The selected tab's button is disabled, which marks it and keeps it from being clicked again;
  // the others return to normal.
  for (const TabButton& t : kTabs)
    buttons_->SetBtnState(t.id, t.tab == tab ? controls::kBtnDisabled : controls::kBtnNormal);
  if (!list_)
    return;
  // The list is emptied and refilled from the book, so rows of the previous tab don't linger.
  list_->ClearTasks();
  for (const TaskState& s : book_.States().InTab(tab))
    list_->SetTask(s.id, s.state, s.progress, s.minutesLeft);
  Relayout();
}

void CTaskWnd::OnBtnClick(int id) {
  if (id == kBtnBack) {
    if (host_)
      host_->ShowRoomPanel();
    Show(platform::ShowMode::kHide);
    return;
  }
  for (const TabButton& t : kTabs)
    if (t.id == id)
      SelectTab(t.tab);
}

platform::LResult CTaskWnd::OnMessage(uint32_t id, platform::WParam wparam,
                                      platform::LParam lparam) {
  // The list reports its buttons by message, with the task id in wparam and the action in lparam;
  // other messages go on to the base class.
  if (id == controls::WM_TASKLIST_NOTIFY) {
    OnListAction(static_cast<int32_t>(wparam), static_cast<int32_t>(lparam));
    return 0;
  }
  return CSkinWnd::OnMessage(id, wparam, lparam);
}

void CTaskWnd::OnListAction(int32_t taskId, int32_t action) {
  // The list's buttons; time-outs are the book's.
  if (host_ && action != controls::kTaskTimedOut)
    host_->RequestTaskAct(taskId, action);
}

}  // namespace lobby
