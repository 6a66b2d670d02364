/*
 * Shows the model's props page by page and turns mouse input into selling, using or giving them.
 * The model owns the list and calls back on changes, while the page, hover and selection kept here
 * are positions in that list. A mouse point becomes a cell, then with the page number an item, and
 * painting does the same sum in reverse. A release over an item may first shift the bag, then
 * docks and fills the prop panel, whose buttons come back as WM_BAGTIP_ACTION. The constructor
 * attaches to the model and the destructor detaches, so the model must outlive the bag.
 */
#include "lobby/shop/bag_dlg.h"

#include <algorithm>

#include "base/log_thread.h"
#include "controls/control_fonts.h"
#include "lobby/core/caches.h"
#include "lobby/shop/prop_giving_dlg.h"
#include "lobby/shop/sale_dlg.h"
#include "platform/ui/screen.h"
#include "utility/draw/draw.h"
#include "utility/files/ini_profile.h"
#include "utility/text/text_format.h"

namespace lobby {

using platform::Rect;

namespace {

constexpr int kCaptionRows = 36;  // a press drags the bag with y at most 35
constexpr char kFont[] = "微软雅黑,20,0";
constexpr char kCountFont[] = "微软雅黑,20,1";
constexpr platform::ColorRef kPageColor = 0xE1E1E1;
constexpr platform::ColorRef kCountColor = 0xFAFAFA;
constexpr int kHoverAlpha = 150;
constexpr uint32_t kCentred = 1;
constexpr uint32_t kRight = 2;

Rect CentredIn(const Rect& cell, platform::Size size) {
  // A picture larger than the cell gets a negative offset and overhangs both sides alike: 120 wide
  // in a cell of 100 starts 10 to the left.
  const int x = cell.left + (cell.Width() - size.width) / 2;
  const int y = cell.top + (cell.Height() - size.height) / 2;
  return Rect::FromXYWH(x, y, size.width, size.height);
}

}  // namespace

std::vector<Rect> ReadBagGrid(const std::string& iniPath) {
  platform::Point size;
  IniGetPoint("config", "gridsize", iniPath, &size);
  // A negative number of cells counts as none, which leaves the grid empty.
  const int cells = std::max(0, IniGetInt("config", "gridnum", iniPath));
  std::vector<Rect> grid;
  platform::Point corner;
  for (int i = 0; i < cells; ++i) {
    const std::string key = FormatString("gridpt%02d", i);
    // `corner` lives outside the loop and is read only when the key has a value. So if "gridpt03"
    // is missing, cell 3 lies on cell 2, and HitCell then finds cell 2.
    if (!IniGetString("config", key, iniPath).empty())
      IniGetPoint("config", key, iniPath, &corner);
    grid.push_back(Rect::FromXYWH(corner.x, corner.y, size.x, size.y));
  }
  return grid;
}

platform::Rect BagTipRect(const Rect& bag) {
  return Rect::FromXYWH(bag.right, bag.top, kBagTipSize.width, kBagTipSize.height);
}

platform::Point BagOrigin(const Rect& over, platform::Size size, const Rect& screen) {
  platform::Point origin{over.left + std::max(0, (over.Width() - size.width) / 2),
                         over.top + std::max(0, (over.Height() - size.height) / 2)};
  if (screen.IsEmpty())
    return origin;
  // Bag and panel stand side by side from the same top, so their widths add up while the taller
  // one sets the height.
  const int width = size.width + kBagTipSize.width;
  const int height = std::max(size.height, kBagTipSize.height);
  // The right limit is applied first and the left one last, so the left edge wins when both do not
  // fit. With a bag 720 wide and the panel's 228, a screen from 0 to 1024 allows x up to 76; one
  // 800 wide would give -148, which becomes 0.
  origin.x = std::max(screen.left, std::min(origin.x, screen.right - width));
  origin.y = std::max(screen.top, std::min(origin.y, screen.bottom - height));
  return origin;
}

CBagDlg::CBagDlg(IPropHost& host, BagModel& model) : host_(host), model_(model), tip_(host) {
  // Listening starts before the window exists, so a label refresh can come before Create;
  // SetPageText therefore updates the text and repaints only a created window.
  model_.Attach(this);
  SetBackground("bkg.png");
  SetCaption(TopRows(kCaptionRows));
  SetRoundCorners(5, 5);
  pageText_ = {"1/1", controls::GetFont(kFont), kPageColor, kCentred, {335, 460, 375, 480}, {}};
}

CBagDlg::~CBagDlg() {
  // The model must drop its pointer before the bag goes. The panel, which was set up with the bag
  // as its parent argument, is destroyed before the bag's own window.
  model_.Detach(this);
  tip_.Destroy();
  Destroy();
}

bool CBagDlg::Create(platform::Window* main, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  CreateParams p;
  p.owner = main;
  p.toolWindow = true;
  p.rect = {0, 0, 720, 500};
  p.className = "CBagDlg";
  // The test for an existing window lets Create be called again after the panel failed to
  // initialise, without making the bag twice.
  if (!IsCreated() && !Window::Create(p))
    return false;
  if (!tip_.Init(this, skinFolder))
    return false;
  // The background sets the final size, one pixel more each way: a 720 x 500 picture gives 721 x
  // 501. Without it the size passed to Window::Create stays.
  if (const Utility::Picture* background = Background())
    SetSize({background->Width() + 1, background->Height() + 1});
  Skin("onbkg.png");
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kBagClose, SkinFolder() + "../common/btn_cls.png", 691, 3, true, 0, false);
  buttons_->AddBtn(kBagPrevious, SkinFolder() + "btn_left.png", 275, 453, true, 0, false);
  buttons_->AddBtn(kBagNext, SkinFolder() + "btn_right.png", 377, 453, true, 0, false);
  SetParts({buttons_.get()});
  // The grid has to be read before the label is set, because the number of pages depends on the
  // number of cells. If the model has had no refresh yet, the constructor's "1/1" stays.
  grid_ = ReadBagGrid(SkinFolder() + "config.ini");
  if (const std::optional<int> labelled = model_.LabelledItems())
    SetPageText(*labelled);
  return true;
}

void CBagDlg::OnReloadSkin() {
  // Before Create has made the buttons there is nothing to swap; Create loads their pictures
  // itself.
  if (!buttons_)
    return;
  buttons_->SetBtnImage(kBagClose, SkinFolder() + "../common/btn_cls.png");
  buttons_->SetBtnImage(kBagPrevious, SkinFolder() + "btn_left.png");
  buttons_->SetBtnImage(kBagNext, SkinFolder() + "btn_right.png");
}

// ---- the model's changes ----

void CBagDlg::OnPropsChanged() {
  // Repaints the cells but does not recount the page label, which waits for OnPageTextRefreshed.
  InvalidateAll(false);
}

void CBagDlg::OnPageTextRefreshed() {
  SetPageText(int(Props().Ids().size()));
}

int CBagDlg::PagesOf(int items) const {
  const int cells = Cells();
  if (cells == 0)
    return 1;  // a skin without cells shows one empty page
  // Rounds up: with 20 cells, 40 items give 59 / 20 = 2 pages and 41 give 60 / 20 = 3.
  return (items + cells - 1) / cells;
}

int CBagDlg::Pages() const {
  return PagesOf(int(Props().Ids().size()));
}

void CBagDlg::SetPageText(int items) {
  // page_ counts from 0, the label from 1.
  pageText_.text = FormatString("%d/%d", page_ + 1, PagesOf(items));
  if (IsCreated())
    Invalidate(pageText_.rect, false);
}

// ---- buttons and the mouse ----

void CBagDlg::OnBtnClick(int id) {
  switch (id) {
    case kBagClose:
      // Bag and panel are hidden, not destroyed, and the page and selection are left as they are
      // for the next showing.
      Show(platform::ShowMode::kHide);
      tip_.Show(platform::ShowMode::kHide);
      break;
    case kBagPrevious:
      if (page_ > 0) {
        --page_;
        SetPageText(int(Props().Ids().size()));
        InvalidateAll(false);
      }
      break;
    case kBagNext:
      // The limit is worked out from the list as it is now. Hover and selection are left alone
      // when paging: they are item positions, so a selected item is marked again when its page
      // returns.
      if (page_ < Pages() - 1) {
        ++page_;
        SetPageText(int(Props().Ids().size()));
        InvalidateAll(false);
      }
      break;
    default:
      break;
  }
}

int CBagDlg::HitCell(platform::Point p) const {
  for (size_t i = 0; i < grid_.size(); ++i)
    if (grid_[i].Contains(p))
      return int(i);
  return -1;
}

int CBagDlg::ItemAt(platform::Point p) const {
  const int cell = HitCell(p);
  if (cell < 0)
    return -1;
  // On the second page (page_ 1) of a 20-cell grid, cell 3 is item 23. A cell past the end of the
  // list holds no item and gives -1.
  const int item = page_ * Cells() + cell;
  return item < int(Props().Ids().size()) ? item : -1;
}

Rect CBagDlg::CellHighlightRect(int item) const {
  const int cell = item - page_ * Cells();
  // This also takes -1 and items of other pages, so InvalidateItem can be called with an old hover
  // or selection without checking it first.
  if (item < 0 || cell < 0 || cell >= Cells())
    return {};
  const Utility::Picture* on = Skin("onbkg.png");
  return CentredIn(grid_[size_t(cell)], on ? on->surface.GetSize() : platform::Size{});
}

void CBagDlg::InvalidateItem(int item) {
  const Rect r = CellHighlightRect(item);
  if (!r.IsEmpty())
    Invalidate(r, false);
}

void CBagDlg::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  const int cell = HitCell(e.point);
  if (cell < 0) {
    if (hover_ != -1) {
      InvalidateItem(hover_);
      hover_ = -1;
    }
    return;
  }
  const int item = page_ * Cells() + cell;
  if (item < int(Props().Ids().size()) && item != hover_) {
    // The old and the new cell are both repainted, since one loses the highlight and the other
    // gains it.
    InvalidateItem(hover_);
    InvalidateItem(item);
    hover_ = item;
  }
}

void CBagDlg::OnLButtonDown(const platform::MouseEvent& e) {
  // A double click arrives as press, release, double click, release. Its second press goes to
  // OnLButtonDblClk and not here, so the shift is cleared for a fresh click but survives for a
  // double click.
  clickShift_ = 0;
  CSkinWnd::OnLButtonDown(e);
}

void CBagDlg::OnLButtonUp(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonUp(e);
  // If the first click moved the bag from x 900 to 800, the shift is -100. A pointer resting at
  // 300 on the bag now reads 400, and 400 - 100 finds the item that was clicked.
  const int item = ItemAt(e.point + platform::Point{clickShift_, 0});
  clickShift_ = 0;
  if (item < 0)
    return;
  InvalidateItem(selected_);
  InvalidateItem(item);
  selected_ = item;
  const int32_t propId = Props().Ids()[size_t(item)];
  // The bag moves first, so that the panel is docked at its new place. PlaceTip is called here as
  // well as in OnMove because the bag often needs no move at all.
  clickShift_ = KeepTipOnScreen();
  PlaceTip();
  tip_.ShowProp(propId, Props().Validity(propId));
}

void CBagDlg::OnLButtonDblClk(const platform::MouseEvent& e) {
  // The shift is used but not cleared, because the release that ends the double click still needs
  // it.
  const int item = ItemAt(e.point + platform::Point{clickShift_, 0});
  if (item >= 0)
    OnItemDoubleClick(Props().Ids()[size_t(item)]);
}

int CBagDlg::KeepTipOnScreen() {
  const Rect bag = WindowRect();
  const Rect screen = platform::WorkArea();
  // The furthest right the bag may stand with its panel still on screen: for a work area from 0 to
  // 1920 and a bag of 721, 1920 - 721 - 228 = 971. A bag at 1000 moves to 971 and the result is
  // -29; one at 900 stays. It is never moved right.
  const int x = std::max(screen.left, screen.right - bag.Width() - kBagTipSize.width);
  if (x >= bag.left)
    return 0;
  SetPosition({x, bag.top});
  return x - bag.left;
}

void CBagDlg::PlaceTip() {
  tip_.Move(BagTipRect(WindowRect()));
}

void CBagDlg::OnMove(platform::Point topLeft) {
  CSkinWnd::OnMove(topLeft);
  // A move that comes before Create has made the panel has nothing to dock.
  if (tip_.IsCreated())
    PlaceTip();
}

platform::LResult CBagDlg::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id == WM_BAGTIP_ACTION) {
    OnTipAction(int32_t(w), int32_t(l));
    return 0;
  }
  return CSkinWnd::OnMessage(id, w, l);
}

// ---- actions ----

void CBagDlg::OnItemDoubleClick(int32_t propId) {
  // The sale dialog leaves the panel open; only using a prop hides it.
  if (IsExchangeableProp(propId)) {
    Sell(propId);
    return;
  }
  host_.UseProp(propId, 0);
  tip_.Show(platform::ShowMode::kHide);
}

void CBagDlg::OnTipAction(int32_t propId, int32_t action) {
  if (action == kBagTipUse) {
    if (IsExchangeableProp(propId))
      Sell(propId);
    else
      host_.UseProp(propId, 1);
  } else if (action == kBagTipGive) {
    // Giving hangs on the same test as selling: a prop that cannot be exchanged gets the refusal
    // message instead of the gift dialog.
    if (IsExchangeableProp(propId))
      Give(propId);
    else
      host_.ShowMsgBox(0, "抱歉，该道具不能赠送");
  }
}

void CBagDlg::Sell(int32_t propId) {
  CSaleDlg sale(host_, host_.MainWindow());
  // The count is read once, before the dialog opens, and DoModal returns only when the dialog has
  // ended.
  sale.SetProp(propId, SkinFolder() + "../sale/", GetPropCount(propId));
  sale.DoModal();
}

void CBagDlg::Give(int32_t propId) {
  CPropGivingDlg giving(host_, host_.MainWindow());
  // The folder comes first and the id second here, the other way round from CSaleDlg::SetProp.
  giving.SetProp(SkinFolder() + "../propgiving/", propId, GetPropCount(propId));
  giving.DoModal();
}

// ---- painting ----

void CBagDlg::OnPaintContent(platform::DeviceContext& dc) {
  Utility::DrawOutlinedText(dc, pageText_.font, pageText_.format, pageText_.text, pageText_.color,
                            0x000000, pageText_.rect);
  const int cells = Cells();
  const int items = int(Props().Ids().size());
  const Utility::Picture* on = Skin("onbkg.png");
  const platform::Font font = controls::GetFont(kFont);
  const platform::Font countFont = controls::GetFont(kCountFont);
  // With 20 cells and 33 items the second page runs from item 20 to 32; the smaller bound keeps
  // the loop inside the list. Without cells it does not run.
  for (int item = page_ * cells; item < std::min((page_ + 1) * cells, items); ++item) {
    const Rect& cell = grid_[size_t(item - page_ * cells)];
    const int32_t propId = Props().Ids()[size_t(item)];
    const int32_t count = Props().GetPropCount(propId);
    // Hover takes precedence when an item is both hovered and selected: it is drawn half
    // transparent, a mere selection fully opaque.
    if (on && (item == hover_ || item == selected_))
      dc.DrawSurface(on->surface, on->Bounds(), CentredIn(cell, on->surface.GetSize()).TopLeft(),
                     item == hover_ ? kHoverAlpha : 255);
    const PropInfo prop = host_.GetPropInfo(propId);
    if (const Utility::Picture* picture = GetPropImage(propId)) {
      const Rect at = CentredIn(cell, picture->surface.GetSize());
      dc.DrawSurface(picture->surface, picture->Bounds(), at.TopLeft());
      // The name is placed from the picture's corner, not the cell's, so a prop without a picture
      // shows no name and is logged instead.
      if (!prop.name.empty())
        Utility::DrawOutlinedText(dc, font, 0, prop.name, 0xFFFFFF, 0xF57B0A,
                                  Rect::FromXYWH(at.left - 3, at.top - 19, 130, 20));
    } else {
      Base::CLogThread::Writef(Base::CLogThread::kError,
                               "CBagDlg::OnPaint image = NULL, id = %d, num = %d", propId, count);
    }
    // Only types 0 and 2 show a count, right-aligned in a box 80 x 20 near the cell's lower right
    // corner.
    if (prop.type == 0 || prop.type == 2)
      Utility::DrawOutlinedText(
          dc, countFont, kRight, FormatString("%d", count), kCountColor, 0x000000,
          Rect{cell.right - 112, cell.bottom - 34, cell.right - 32, cell.bottom - 14});
  }
}

}  // namespace lobby
