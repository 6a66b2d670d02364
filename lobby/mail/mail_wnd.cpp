/*
 * Draws the mail panel and turns clicks and mouse moves into calls on the MailBox, whose list it
 * reads back to paint the rows and the reader. Create builds the controls and takes over what the
 * box already holds; later news comes through the OnMail and OnAttachment callbacks. reader_ is a
 * copy of the open mail's record, so it is copied again when that mail changes, while the body
 * goes to the HTML view. The check box states, hover and press included, are kept in the list's
 * items and set through the box.
 */
#include "lobby/mail/mail_wnd.h"

#include <algorithm>
#include <cstdio>

#include "controls/control_fonts.h"
#include "lobby/core/caches.h"
#include "lobby/core/game_store.h"
#include "lobby/popups/tip_card_dlg.h"
#include "platform/files.h"
#include "utility/draw/draw.h"
#include "utility/text/time_format.h"

namespace lobby {

using platform::ColorRef;
using platform::Point;
using platform::Rect;

namespace {

// Blue at creation, blue after a skin reload, red (the reload keeps red's values).
constexpr CMailWnd::Palette kBlue{0x4A4224, 0xFF8833, 0x522F00, 0xFFFF2D, 0xFBFBFF,
                                  0x604114, 0x9D9C1A, 0xCE4C9A, 0x00FF00, 0x739FB2};
// Differs from kBlue in the second, fourth and fifth values. The initialisers go by position, so a
// new Palette field needs a value in all four tables.
constexpr CMailWnd::Palette kBlueReloaded{0x4A4224, 0x7D7D64, 0x522F00, 0x4A4224, 0xBE8B4D,
                                          0x604114, 0x9D9C1A, 0xCE4C9A, 0x00FF00, 0x739FB2};
constexpr CMailWnd::Palette kRed{0x62FCF8, 0xFAFAFA, 0x000000, 0x10F9F7, 0xFC7C44,
                                 0x002F35, 0x079487, 0xCE4C9A, 0x00FF00, 0x739FB2};
// Differs from kRed in the fourth value alone, which is then the same as in kBlueReloaded.
constexpr CMailWnd::Palette kRedReloaded{0x62FCF8, 0xFAFAFA, 0x000000, 0x4A4224, 0xFC7C44,
                                         0x002F35, 0x079487, 0xCE4C9A, 0x00FF00, 0x739FB2};

constexpr ColorRef kRowText = 0x444444;
// The most of a body file or the empty page the reader loads.
constexpr size_t kMaxPageBytes = 64 * 1024;
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0x000000;
constexpr char kRowFont[] = "微软雅黑,20,0";
constexpr char kDateFont[] = "微软雅黑,18,0";
constexpr char kSmallFont[] = "宋体,12,0";
constexpr char kTitleFont[] = "宋体,21,0";
constexpr char kSenderFont[] = "微软雅黑,19,0";
constexpr char kTipFont[] = "微软雅黑,18,0";
constexpr char kTipHoverFont[] = "微软雅黑,18,0,1";
constexpr char kTipNameFont[] = "微软雅黑,20,1";
// How long the mouse has to rest on an attachment slot before OnMouseHover is asked to show its
// card.
constexpr uint32_t kSlotHoverMs = 200;

// The places of one layout.
struct MailLayout {
  int listTop;
  Rect page, title, sender, time, count, reader;
  int slotY;
  int slotX[CMailWnd::kSlots];
  Rect checkAll;
  struct {
    int id;
    const char* picture;
    Point at;
  } buttons[8];
  int envelopeRight, envelopeUp;  // the envelope's place from the row's right and bottom
};

// Filled by position, in the order of MailLayout's fields. The rectangles are left, top, right,
// bottom, and the three slots stand 138 apart.
constexpr MailLayout kLarge{
    84,
    {279, 666, 314, 678},
    {374, 80, 879, 102},
    {384, 120, 524, 140},
    {695, 120, 870, 140},
    {384, 55, 564, 73},
    {374, 149, 879, 379},
    402,
    {380, 518, 656},
    {19, 666, 64, 679},
    {{CMailWnd::kBtnBack, "../common/btn_back.png", {834, 2}},
     {CMailWnd::kBtnPreviousPage, "btn_lastpage.png", {241, 666}},
     {CMailWnd::kBtnNextPage, "btn_nextpage.png", {311, 666}},
     {CMailWnd::kBtnPreviousMail, "btn_lastmail.png", {400, 546}},
     {CMailWnd::kBtnNextMail, "btn_nextmail.png", {450, 546}},
     {CMailWnd::kBtnDeleteChecked, "btn_delete.png", {203, 666}},
     {CMailWnd::kBtnDeleteOpen, "btn_delete.png", {500, 546}},
     {CMailWnd::kBtnTake, "btn_get.png", {772, 531}}},
    150,
    42,
};

// The slots stand 120 apart here, and the rows start at y 64 instead of 84.
constexpr MailLayout kSmall{
    64,
    {200, 493, 235, 505},
    {255, 70, 760, 92},
    {315, 120, 455, 140},
    {460, 120, 635, 140},
    {315, 42, 495, 60},
    {374, 140, 674, 300},
    302,
    {300, 420, 540},
    {19, 493, 64, 506},
    {{CMailWnd::kBtnBack, "../common/btn_back.png", {660, 8}},
     {CMailWnd::kBtnPreviousPage, "btn_lastpage.png", {160, 493}},
     {CMailWnd::kBtnNextPage, "btn_nextpage.png", {230, 493}},
     // The reader's own buttons keep their row across, under the attachment slots (120
     // high from y 302): at the big layout's height they would lie below the small panel,
     // and 领取附件 higher up would cover the third slot's amount.
     {CMailWnd::kBtnPreviousMail, "btn_lastmail.png", {400, 428}},
     {CMailWnd::kBtnNextMail, "btn_nextmail.png", {450, 428}},
     {CMailWnd::kBtnDeleteChecked, "btn_delete.png", {123, 493}},
     {CMailWnd::kBtnDeleteOpen, "btn_delete.png", {500, 428}},
     {CMailWnd::kBtnTake, "btn_get.png", {580, 424}}},
    120,
    30,
};

// A picture that is not there counts as 0 by 0, so the places worked out from it shrink to nothing
// and no null pointer is followed.
platform::Size SizeOf(const Utility::Picture* p) {
  if (!p)
    return {0, 0};
  const auto [w, h] = Utility::GetBitmapSize(p);
  return {w, h};
}

// Cuts the picture into equal cells and draws one of them unscaled with its corner at `at`.
// Columns and rows count from 0, and without a picture nothing is drawn.
void DrawCell(platform::DeviceContext& dc, const Utility::Picture* p, int columns, int rows,
              int column, int row, Point at) {
  if (!p)
    return;
  dc.DrawSurface(p->surface, Utility::CellRect(SizeOf(p), columns, rows, column, row), at);
}

// The row's date: the local day, and the whole zero time for a mail without one.
std::string MailDate(int32_t sent) {
  const std::string whole = FormatDateTime(sent);
  return sent <= 0 ? whole : whole.substr(0, 10);
}

// Estimates the height at 18 per line from the length in bytes, so a character of several bytes
// counts as several. With limits 24 and 48, a text of 30 bytes gets two lines, 36; beyond the
// second limit it stays at three lines, 54.
int TextHeight(const std::string& text, size_t oneLine, size_t twoLines) {
  return text.size() <= oneLine ? 18 : text.size() <= twoLines ? 36 : 54;
}

}  // namespace

// The box knows the window from here on. Its callbacks use buttons_ and checks_, which Create
// makes, so Create has to run before the box reports anything.
CMailWnd::CMailWnd(IMailHost* host, MailBox& box, bool smallLayout, bool redSkin, bool reskinned)
    : host_(host),
      box_(box),
      list_(box.List()),
      small_(smallLayout),
      red_(redSkin),
      reloaded_(reskinned) {
  box_.SetView(this);
}

CMailWnd::~CMailWnd() {
  // The box lets go of the window first, so it makes no call into one that is half taken down. The
  // parts are raw pointers into buttons_ and checks_ and are withdrawn while those still exist;
  // the tip and the HTML view go before the window they were created on.
  box_.LeaveView(this);
  SetParts({});
  tip_.reset();
  view_.reset();
  Destroy();
}

// Paint code asks here each time instead of keeping colours, so a change of red_ or reloaded_
// shows at the next paint.
const CMailWnd::Palette& CMailWnd::Colors() const {
  if (red_)
    return reloaded_ ? kRedReloaded : kRed;
  return reloaded_ ? kBlueReloaded : kBlue;
}

// False means that the child window could not be made. The tip card and the HTML view may fail on
// their own: their pointers are then null and later code tests for that, while buttons_ and
// checks_ are used untested. skinFolder has to end with '/', because file names are appended to it
// directly.
bool CMailWnd::Create(platform::Window* main, const std::string& skinFolder) {
  if (!IsCreated() && !CreateChild(main, {0, 0, 0, 0}, kChildId, "CMailWnd"))
    return false;
  SetSkinFolder(skinFolder);
  SetBackground(small_ ? "bkg_small.png" : "bkg.png");
  // The panel is as large as its background picture, so the background has to be set before this.
  const platform::Size size = SizeOf(Background());
  Move(Rect::FromXYWH(0, 0, size.width, size.height));
  const MailLayout& l = small_ ? kSmall : kLarge;

  tip_ = std::make_unique<CTipDlg>();
  if (tip_->CreateCard(this))
    tip_->Init(Colors().tipFrame, controls::GetFont(kTipFont), Colors().tipFill,
               controls::GetFont(kTipHoverFont), true, skinFolder + "../");
  else
    tip_.reset();

  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, kWhite, false);
  CreateButtons();
  checks_ = controls::CreateCheckGroup();
  checks_->Init(this, this, skinFolder + "check.png", Colors().page, controls::GetFont(kSmallFont),
                false, 0);
  checks_->AddItem(kCheckAll, " 全选", l.checkAll, false, true);
  SetParts({buttons_.get(), checks_.get()});

  // The view has to exist before OpenMail below, which loads the body into it; opened earlier, the
  // mail would show its record without its text.
  view_ = std::make_unique<platform::web::HtmlViewNoScroll>();
  if (view_->Create(this, l.reader, kReaderId, true))
    ShowEmptyPage();
  else
    view_.reset();
  // What the box holds already: the open mail (read already), and the page label once a
  // mail was listed (none until a mail comes, a page changes or a mail is deleted).
  if (list_.OpenId() != 0)
    OpenMail(list_.OpenId());
  if (box_.HasListed())
    Relayout();
  UpdateCountText();
  return true;
}

void CMailWnd::CreateButtons() {
  const MailLayout& l = small_ ? kSmall : kLarge;
  // The take button alone is created with this flag false. ShowBtn turns it on later, once a mail
  // with attachments is open.
  for (const auto& b : l.buttons)
    buttons_->AddBtn(b.id, SkinFolder() + b.picture, b.at.x, b.at.y, b.id != kBtnTake,
                     controls::kBtnNormal, false);
}

// Both flags are set before the reload, since the new colours are picked through Colors().
// reloaded_ stays true from then on.
void CMailWnd::Reskin(const std::string& skinFolder, bool redSkin) {
  red_ = redSkin;
  reloaded_ = true;
  ReloadSkin(skinFolder);
}

// Swaps pictures and colours, while the buttons keep the places they got in Create. RowRect,
// CheckRect and SlotRect measure the current pictures at each call, so they need no update here.
void CMailWnd::OnReloadSkin() {
  const MailLayout& l = small_ ? kSmall : kLarge;
  for (const auto& b : l.buttons)
    buttons_->SetBtnImage(b.id, SkinFolder() + b.picture);
  checks_->SetSkin(SkinFolder() + "check.png", Colors().page);
  if (tip_)
    tip_->ReloadSkin(Colors().tipFrame, Colors().tipFill);
  if (view_)
    view_->Refresh();
  InvalidateAll();
}

void CMailWnd::ShowPanel() {
  // Opens the first mail when none is open in the list or the reader; a mail left open stays as it
  // was. The count is checked because front() of an empty list is undefined.
  if (list_.OpenId() == 0 && reader_.id == 0 && list_.Count() > 0) {
    OpenMail(list_.Items().front().record.id);
    UpdateCountText();
  }
  Show(platform::ShowMode::kShow);
}

// ---- what the box tells ----

void CMailWnd::OnMailArrived(bool openCameAgain) {
  if (openCameAgain) {
    // The open mail came again: the reader shows it, with the attachments it brought.
    reader_ = list_.Find(list_.OpenId())->record;
    buttons_->ShowBtn(kBtnTake, reader_.attachmentCount > 0);
  }
  // An arrival can add a page and an unread mail, so both labels are written anew.
  Relayout();
  UpdateCountText();
}

// Uses AfterDelete's codes: 0 empties the reader when the open mail was among the dropped ones,
// without opening another, and -1 leaves it alone.
void CMailWnd::OnMailsDropped(bool openGone) {
  AfterDelete(openGone ? 0 : -1);
}

// The record is copied again because the slots are painted from reader_, not from the list. The
// hovered slot is forgotten, as it may no longer be there. The whole window is repainted even for
// a mail that is not open, since its row may show the attachment mark.
void CMailWnd::OnAttachmentTaken(int32_t mailId) {
  if (mailId == list_.OpenId()) {
    reader_ = list_.Find(mailId)->record;
    buttons_->ShowBtn(kBtnTake, false);
    hoveredSlot_ = -1;
  }
  InvalidateAll();
  UpdateCountText();
}

// ---- opening and counting ----

void CMailWnd::OpenMail(int32_t mailId) {
  // When the box refuses, the reader keeps what it shows. After a yes the mail has to be in the
  // list, because the result of Find is used without a test.
  if (!box_.OpenMail(mailId))
    return;
  reader_ = list_.Find(mailId)->record;
  std::string page;
  const std::string path = box_.Store().BodyPath(mailId);
  if (view_) {
    // A body that cannot be read gives a blank page: the text is cleared, and MailReaderPage
    // returns text without the style prefix unchanged, here an empty string.
    if (path.empty() || !platform::ReadWholeFile(path, &page, kMaxPageBytes))
      page.clear();
    view_->LoadHtml(MailReaderPage(page));
  }
  buttons_->ShowBtn(kBtnTake, reader_.attachmentCount > 0);
  InvalidateAll();
}

// With reader_.id back at 0, OnPaintContent leaves out the whole reader, the count line included,
// and SlotAt finds no slot.
void CMailWnd::CloseReader() {
  box_.CloseMail();
  reader_ = MailRecord{};
  buttons_->ShowBtn(kBtnTake, false);
  ShowEmptyPage();
}

void CMailWnd::ShowEmptyPage() {
  if (!view_)
    return;
  // Shown as text, as the bodies are: the reader opens no file address.
  std::string page;
  // This is a path, not the page's text. The page does not go through MailReaderPage, which is for
  // bodies stored behind the style prefix.
  const std::string& empty = box_.EmptyPage();
  if (empty.empty() || !platform::ReadWholeFile(empty, &page, kMaxPageBytes))
    page.clear();
  view_->LoadHtml(page);
}

// Has to be called after a change to the number of mails or to their read state, as painting uses
// the stored text and does not count again.
void CMailWnd::UpdateCountText() {
  char text[96];
  std::snprintf(text, sizeof text, "邮件: %d 封 （%d 封 未读）", list_.Count(),
                list_.UnreadCount());
  countText_ = text;
  InvalidateAll();
}

// Writes the page label and asks for a repaint; the rows need nothing more, since their places are
// worked out while painting. Page() counts from 0, so the first of three pages reads "1/3". Until
// the first call the label is empty and is not drawn.
void CMailWnd::Relayout() {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", list_.Page() + 1, list_.PageCount());
  pageText_ = text;
  InvalidateAll();
}

// ---- buttons ----

void CMailWnd::OnBtnClick(int id) {
  switch (id) {
    case kBtnBack:
      if (host_)
        host_->ShowRoomPanel();
      // The window is hidden, not destroyed, so the open mail is still in the reader when
      // ShowPanel is called next.
      Show(platform::ShowMode::kHide);
      break;
    case kBtnPreviousPage:
    case kBtnNextPage:
      // False means that the page did not change, and then the check-all mark and the label stay
      // as they are.
      if (id == kBtnNextPage ? box_.NextPage() : box_.PreviousPage()) {
        checks_->SetCheck(kCheckAll, false);
        Relayout();
      }
      break;
    case kBtnPreviousMail:
    case kBtnNextMail:
      // Neighbour gives 0 when there is no mail on that side, and the button then does nothing.
      if (const int32_t next = list_.Neighbour(id == kBtnNextMail ? 1 : -1)) {
        OpenMail(next);
        UpdateCountText();
      }
      break;
    case kBtnDeleteChecked: {
      checks_->SetCheck(kCheckAll, false);
      const std::vector<int32_t> ids = list_.CheckedIds();
      if (ids.empty()) {
        if (host_)
          host_->ShowMailNotice(1, "请您先选择邮件");
        break;
      }
      // The open id is read before the deletion so that the two can be compared. If mail 7 was
      // open and 7 comes back, -1 keeps the reader without loading the body again; 9 opens mail 9,
      // and 0 empties the reader. With none open before and after, 0 equals 0 and nothing is
      // closed.
      const int32_t before = list_.OpenId();
      const int32_t next = box_.DeleteMails(ids);
      AfterDelete(next == before ? -1 : next);
      break;
    }
    case kBtnDeleteOpen: {
      int32_t deleted = 0;
      // `deleted` stays 0 when nothing was removed. Without that test, a `next` of 0 would empty
      // the reader although no mail had gone.
      const int32_t next = box_.DeleteOpen(&deleted);
      if (deleted)
        AfterDelete(next);
      break;
    }
    case kBtnTake:
      // Without a host the player counts as not in a game. The button is not hidden here but in
      // OnAttachmentTaken, so a request that fails leaves it there for another try.
      if (host_ && host_->IsInGame())
        host_->ShowMailNotice(0, "该功能退出房间才能用");
      else if (reader_.id != 0)
        box_.TakeAttachments(reader_.id);
      break;
    default:
      break;
  }
}

// `next`: the mail to open, 0 for none left, -1 to keep the open one.
void CMailWnd::AfterDelete(int32_t next) {
  if (next == 0)
    CloseReader();
  else if (next > 0)
    OpenMail(next);
  // Comes after the reader's step, because opening the next mail can change the number of unread
  // ones. The check-all mark is worked out from the page as it stands after the deletion.
  UpdateCountText();
  checks_->SetCheck(kCheckAll, list_.PageAllChecked());
  Relayout();
}

void CMailWnd::OnCheckClick(int id, bool checked) {
  if (id != kCheckAll)
    return;
  // Sets the marks of the page shown, not those of the whole list.
  box_.SetPageChecks(checked);
  InvalidateAll();
}

// ---- places ----

Rect CMailWnd::RowRect(int listIndex) const {
  // The picture holds four frames side by side, so a row is a quarter of its width and its full
  // height. The index counts through the whole list, and the remainder gives the place on the
  // page: in the large layout, with cells 70 high, the third row of a page starts at 84 + 2 * 70 =
  // 224.
  const platform::Size cell = SizeOf(Skin(small_ ? "mailbkg_small.png" : "mailbkg.png"));
  const int width = cell.width / 4;
  const int top = (small_ ? kSmall : kLarge).listTop + (listIndex % kMailsPerPage) * cell.height;
  return {4, top, 4 + width, top + cell.height};
}

Rect CMailWnd::CheckRect(int listIndex) const {
  const Rect row = RowRect(listIndex);
  const platform::Size check = SizeOf(Skin("check.png"));
  // The sheet is four cells wide and two high, as PaintRow draws it. The box lies inside its row,
  // so a point on it is also on the row, and the mouse handlers look for the box first.
  return Rect::FromXYWH(row.left + 16, row.top + 8, check.width / 4, check.height / 2);
}

// `slot` has to be from 0 to kSlots - 1, since it indexes slotX directly. The picture holds two
// frames, normal and hovered.
Rect CMailWnd::SlotRect(int slot) const {
  const MailLayout& l = small_ ? kSmall : kLarge;
  const platform::Size cell = SizeOf(Skin("atbkg.png"));
  return Rect::FromXYWH(l.slotX[slot], l.slotY, cell.width / 2, cell.height);
}

// Returns the index in the whole list, not the place on the page, or -1 when the point is on none.
// An empty page has equal bounds and gives -1 too.
int CMailWnd::RowOnPageAt(Point p, bool checkBox) const {
  for (int i = list_.PageBegin(); i < list_.PageEnd(); ++i)
    if ((checkBox ? CheckRect(i) : RowRect(i)).Contains(p))
      return i;
  return -1;
}

int CMailWnd::SlotAt(Point p) const {
  if (reader_.id == 0)
    return -1;
  // The count comes with the mail's record, while slotX and the attachments array have three
  // entries, so it is clamped before it is used as a bound.
  const int shown = std::clamp(reader_.attachmentCount, 0, kSlots);
  for (int i = 0; i < shown; ++i)
    if (SlotRect(i).Contains(p))
      return i;
  return -1;
}

// ---- mouse ----

// Hover and press marks leave every check box but the one at list index `keep`.
void CMailWnd::ResetHoverChecks(int keep) {
  for (int i = list_.PageBegin(); i < list_.PageEnd(); ++i) {
    if (i == keep)
      continue;
    const int check = list_.At(i).check;
    // The states from kMailChecked up are the checked ones, so a hover or press mark falls back to
    // the plain state of its own half. A press that slides off the box is thus undone without a
    // change of the check. With `keep` at -1 no box is left out.
    const int settled = check >= kMailChecked ? kMailChecked : kMailUnchecked;
    if (check != settled) {
      box_.SetCheck(i, settled);
      Invalidate(CheckRect(i));
    }
  }
}

void CMailWnd::OnMouseMove(const platform::MouseEvent& e) {
  const int box = RowOnPageAt(e.point, true);
  ResetHoverChecks(box);
  if (box >= 0) {
    const int check = list_.At(box).check;
    // The hover state is the one right after each plain state. A box already hovered or pressed is
    // left alone, or a small move during a press would lose the press.
    if (check == kMailUnchecked || check == kMailChecked) {
      box_.SetCheck(box, check + 1);
      Invalidate(CheckRect(box));
    }
  }
  const int row = RowOnPageAt(e.point, false);
  // hovered_ is a mail id, not an index, so it still names the same mail after the list has
  // shifted. The old mail may have been deleted, and IndexOf then gives a negative index and there
  // is no old row to repaint.
  if (row >= 0 && list_.At(row).record.id != hovered_) {
    const int old = list_.IndexOf(hovered_);
    hovered_ = list_.At(row).record.id;
    if (old >= 0)
      Invalidate(RowRect(old));
    Invalidate(RowRect(row));
  }
  const int slot = SlotAt(e.point);
  if (slot != hoveredSlot_) {
    if (hoveredSlot_ >= 0)
      Invalidate(SlotRect(hoveredSlot_));
    hoveredSlot_ = slot;
    if (slot >= 0) {
      Invalidate(SlotRect(slot));
      // Asked for once on entering a slot, not at each move within it.
      TrackMouseHover(kSlotHoverMs);
    }
  }
  // The card is hidden once the mouse is off the slots. Going straight from one slot to the next
  // leaves it up until the next hover replaces it.
  if (slot < 0 && tip_ && tip_->IsVisible())
    tip_->Show(platform::ShowMode::kHide);
  CSkinWnd::OnMouseMove(e);
}

void CMailWnd::OnLButtonDown(const platform::MouseEvent& e) {
  const int box = RowOnPageAt(e.point, true);
  ResetHoverChecks(box);
  if (box >= 0) {
    // The press changes the look only; the check itself flips in OnLButtonUp.
    box_.SetCheck(box, list_.At(box).Checked() ? kMailCheckedPressed : kMailUncheckedPressed);
    Invalidate(CheckRect(box));
  }
  CSkinWnd::OnLButtonDown(e);
}

void CMailWnd::OnLButtonUp(const platform::MouseEvent& e) {
  const int box = RowOnPageAt(e.point, true);
  if (box >= 0) {
    const int check = list_.At(box).check;
    // Flips the check only if the press was on this box: a box reached with the button already
    // down is in a hover state, matches neither case and stays as it is. The new state is a hover
    // one because the mouse is still over it.
    if (check == kMailUncheckedPressed) {
      box_.SetCheck(box, kMailCheckedHover);
      checks_->SetCheck(kCheckAll, list_.PageAllChecked());
    } else if (check == kMailCheckedPressed) {
      box_.SetCheck(box, kMailUncheckedHover);
      // One unchecked box is enough to clear check-all, so the page need not be looked through as
      // it is after a check.
      checks_->SetCheck(kCheckAll, false);
    }
    Invalidate(CheckRect(box));
  } else {
    ResetHoverChecks(-1);
    const int row = RowOnPageAt(e.point, false);
    // A click on the mail already open is passed over, so its body is not loaded again.
    if (row >= 0 && list_.At(row).record.id != list_.OpenId()) {
      OpenMail(list_.At(row).record.id);
      UpdateCountText();
    }
  }
  CSkinWnd::OnLButtonUp(e);
}

void CMailWnd::OnMouseLeave() {
  ResetHoverChecks(-1);
  CSkinWnd::OnMouseLeave();
}

void CMailWnd::OnMouseHover(const platform::MouseEvent& e) {
  const int slot = SlotAt(e.point);
  // The hover message can come late. It counts only if the mouse is still on the slot that
  // OnMouseMove noted.
  if (slot < 0 || slot != hoveredSlot_)
    return;
  const Rect r = SlotRect(slot);
  // The place is given in window coordinates, 15 right of the slot and 2 above its top;
  // ShowAttachmentTip turns it into screen coordinates.
  ShowAttachmentTip(reader_.attachments[slot][0], r.right + 15, r.top - 2);
}

void CMailWnd::ShowAttachmentTip(int32_t propId, int x, int y) {
  PropInfo info;
  if (!tip_ || !host_ || !host_->FindPropInfo(propId, &info))
    return;
  const Palette& c = Colors();
  const platform::Font text = controls::GetFont(kTipFont);
  // The lower texts move down with the height of the first. A use text of 30 bytes gives h1 = 36,
  // so the description starts at y 35 + 36 = 71, and with 20 bytes of its own (h2 = 18) it ends at
  // 89.
  const int h1 = TextHeight(info.use, 24, 48);
  const int h2 = info.dsp.size() <= 24 ? 18 : 36;
  constexpr uint32_t kWrap = 16;
  const std::vector<controls::EditPrompt> items = {
      {info.name, controls::GetFont(kTipNameFont), c.tipName, 0, {10, 10, 190, 30}, {}},
      {"使用： ", text, c.tipUse, 0, {10, 30, 46, 48}, {}},
      {info.use, text, c.tipUse, kWrap, {45, 30, 189, 30 + h1}, {}},
      {"描叙： ", text, c.tipText, 0, {10, 35 + h1, 46, 53 + h1}, {}},
      {info.dsp, text, c.tipText, kWrap, {45, 35 + h1, 189, 35 + h1 + h2}, {}},
  };
  // The card is as large as its furthest text edges plus a margin of 10: in the case above 190 +
  // 10 = 200 wide and 89 + 10 = 99 high.
  int right = 0, bottom = 0;
  for (const controls::EditPrompt& item : items) {
    right = std::max(right, item.rect.right);
    bottom = std::max(bottom, item.rect.bottom);
  }
  tip_->ClearItems();
  tip_->kind = 1;
  tip_->SetTextItems(items);
  tip_->SetImageItems({});
  const Point at = ClientToScreen(Point{x, y});
  tip_->Move(Rect::FromXYWH(at.x, at.y, right + 10, bottom + 10));
  // Shown without being activated, so the lobby window keeps the keyboard focus.
  tip_->Show(platform::ShowMode::kShowNoActivate);
  tip_->InvalidateAll();
}

// ---- painting ----

void CMailWnd::OnPaintContent(platform::DeviceContext& dc) {
  // The rows come before the reader because PaintRow renews reader_ from the open mail's row, and
  // PaintReader then draws the renewed copy.
  for (int i = list_.PageBegin(); i < list_.PageEnd(); ++i)
    PaintRow(dc, i);
  const MailLayout& l = small_ ? kSmall : kLarge;
  const Palette& c = Colors();
  if (!pageText_.empty())
    Utility::DrawTextInRect(dc, controls::GetFont(kSmallFont), l.page, platform::kTextCenter,
                            pageText_, c.page);
  if (reader_.id != 0)
    PaintReader(dc);
}

void CMailWnd::PaintRow(platform::DeviceContext& dc, int index) {
  const MailItem& item = list_.Items()[size_t(index)];
  const MailRecord& m = item.record;
  // If the open mail is on another page, this line is not reached for it and reader_ keeps its
  // earlier copy.
  if (m.id == list_.OpenId())
    reader_ = m;
  const Rect row = RowRect(index);
  const bool read = m.value4 != 0;
  const bool attached = m.attachmentCount > 0;
  // The first match wins: open, then hovered, then read with nothing attached. Frame 3 is left for
  // mails that are unread or still carry an attachment, so a read mail with one looks like an
  // unread one here.
  const int frame = m.id == list_.OpenId() ? 2 : m.id == hovered_ ? 1 : (read && !attached) ? 0 : 3;
  DrawCell(dc, Skin(small_ ? "mailbkg_small.png" : "mailbkg.png"), 4, 1, frame, 0,
           {row.left, row.top});
  const Utility::Picture* icon = Skin("icon.png");
  const platform::Size iconSize = SizeOf(icon);
  // Centred in the row and then moved down by 10: an icon 30 high in a row of 70 starts 10 + 20 =
  // 30 below the row's top.
  DrawCell(dc, icon, 2, 1, read ? 1 : 0, 0,
           {row.left + 30, row.top + 10 + (row.Height() - iconSize.height) / 2});
  const Rect box = CheckRect(index);
  // The state number picks the cell, four to a line: state 5 is column 1 of the second line. A
  // change to the order of the states has to go with a change to the picture.
  DrawCell(dc, Skin("check.png"), 4, 2, item.check % 4, item.check / 4, {box.left, box.top});
  Utility::DrawTextInRect(dc, controls::GetFont(kRowFont),
                          {row.left + 100, row.top + 5, row.right - 10, row.top + 32},
                          platform::kTextRight | platform::kTextSingleLine, m.title, kRowText);
  const MailLayout& l = small_ ? kSmall : kLarge;
  const Utility::Picture* envelope = Skin("mail.png");
  // Measured from the right and bottom edges, so the envelope follows the size of the row's
  // picture. The attachment mark and the date are then placed from the envelope.
  const Point at{row.right - l.envelopeRight, row.bottom - l.envelopeUp};
  DrawCell(dc, envelope, 2, 1, read ? 1 : 0, 0, at);
  if (attached)
    DrawCell(dc, Skin("annex.png"), 1, 1, 0, 0, {at.x - 36, at.y});
  const int envelopeRight = at.x + SizeOf(envelope).width / 2;
  Utility::DrawTextInRect(dc, controls::GetFont(kDateFont),
                          {envelopeRight + 8, row.bottom - 28, row.right - 5, row.bottom - 10},
                          platform::kTextLeft | platform::kTextSingleLine, MailDate(m.value3),
                          read ? kRowText : Colors().unreadDate);
}

void CMailWnd::PaintReader(platform::DeviceContext& dc) {
  const MailLayout& l = small_ ? kSmall : kLarge;
  const Palette& c = Colors();
  Utility::DrawOutlinedText(dc, controls::GetFont(kTitleFont), platform::kTextCenter, reader_.title,
                            c.title, kBlack, l.title);
  const platform::Font sender = controls::GetFont(kSenderFont);
  Utility::DrawTextInRect(dc, sender, l.sender, platform::kTextLeft,
                          std::string("发件人: ") + reader_.text2, c.sender);
  Utility::DrawTextInRect(dc, sender, l.time, platform::kTextLeft,
                          "时间: " + FormatDateTime(reader_.value3), c.sender);
  if (!countText_.empty())
    Utility::DrawTextInRect(dc, controls::GetFont(kDateFont), l.count, platform::kTextLeft,
                            countText_, c.page);
  const int shown = std::clamp(reader_.attachmentCount, 0, kSlots);
  for (int i = 0; i < shown; ++i) {
    const Rect slot = SlotRect(i);
    DrawCell(dc, Skin("atbkg.png"), 2, 1, i == hoveredSlot_ ? 1 : 0, 0, {slot.left, slot.top});
    // The second number of an attachment is its amount; the first is the prop id, used to find the
    // picture.
    const std::string amount = std::to_string(reader_.attachments[i][1]);
    const Utility::Picture* prop = GetPropImage(reader_.attachments[i][0]);
    if (!prop) {
      // Without its picture the slot still says how many the mail gives, in its lower right.
      Utility::DrawOutlinedText(
          dc, controls::GetFont(kRowFont), platform::kTextRight, amount, c.amount, kWhite,
          {slot.right - 159, slot.bottom - 24, slot.right - 4, slot.bottom - 4});
      continue;
    }
    const platform::Size size = SizeOf(prop);
    // Centres the picture in the slot. One larger than the slot gets a negative offset and stands
    // out evenly on both sides.
    const Rect picture =
        Rect::FromXYWH(slot.left + (slot.Width() - size.width) / 2,
                       slot.top + (slot.Height() - size.height) / 2, size.width, size.height);
    dc.DrawSurface(prop->surface, Rect::FromXYWH(0, 0, size.width, size.height),
                   Point{picture.left, picture.top});
    // The text's right edge lies 16 beyond the picture's, so longer amounts grow to the left. The
    // box is 155 by 20, as in the case without a picture.
    Utility::DrawOutlinedText(
        dc, controls::GetFont(kRowFont), platform::kTextRight, amount, c.amount, kWhite,
        {picture.right - 139, picture.bottom - 4, picture.right + 16, picture.bottom + 16});
  }
}

}  // namespace lobby
