#include "lobby/room/class_show_wnd.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"

namespace lobby {
namespace {

int64_t PixelsOf(const Utility::Picture& picture) {
  return int64_t(picture.Width()) * picture.Height();
}

}  // namespace

using platform::Point;
using platform::Rect;

CClassShowWnd::CClassShowWnd() : scrollTimer_(*this, kScrollTimer, kScrollMs) {
  SetBackground("bkg.png");
  ForgetPicturesWhenHidden();
}
CClassShowWnd::~CClassShowWnd() = default;

bool CClassShowWnd::Init(platform::Window* roomWnd, const std::string& skinFolder,
                         platform::ColorRef fill, bool small) {
  roomWnd_ = roomWnd;
  fill_ = fill;
  small_ = small;
  if (small)
    margins_ = {45, 48, 20, 5};
  SetSkinFolder(skinFolder);
  if (!IsCreated() && !CreateChild(roomWnd, Rect{}, 1081, "CClassShowWnd"))
    return false;
  if (small)
    SetSize({716, 680});
  else
    SizeToBackground();
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kBtnPrevious, skinFolder + kPreviousPicture, 0, small ? 245 : 307, true, 0,
                   false);
  buttons_->AddBtn(kBtnNext, skinFolder + kNextPicture, small ? 665 : 810, small ? 245 : 307, true,
                   0, false);
  SetParts({buttons_.get()});
  SetGames({});
  return true;
}

void CClassShowWnd::Reload(const std::string& skinFolder, platform::ColorRef fill) {
  fill_ = fill;
  ReloadSkin(skinFolder);
  // Setting a button's picture reads it: a hidden carousel's arrows take theirs when shown.
  buttonsStale_ = !IsShown();
  if (!buttonsStale_)
    SkinButtons();
}

void CClassShowWnd::SkinButtons() {
  buttons_->SetBtnImage(kBtnPrevious, SkinFolder() + kPreviousPicture);
  buttons_->SetBtnImage(kBtnNext, SkinFolder() + kNextPicture);
}

void CClassShowWnd::SetGames(const std::vector<RoomClass>& classes) {
  classes_ = classes;
  ForgetTilePictures();
  const platform::Size tile = SkinSize(kBoxPicture);
  const int pageWidth = GetSize().width - margins_.left - margins_.right;
  pages_.SetTiles(static_cast<int>(classes_.size()), tile, pageWidth,
                  small_ ? platform::Size{5, 10} : platform::Size{40, 40});
  hovered_ = -1;
  FollowScroll();
  // Drawn at the next paint: classes set before the carousel is first painted (its empty
  // start, the entry's list) or while it is hidden cost no strip of their own. Seen, it takes
  // the pictures of its first page now: those read ahead of the entry, before the read-ahead
  // lets them go, and one still being read, which its own reading then waits for.
  stripStale_ = true;
  if (IsVisible())
    TakePicturesInView();
  InvalidateAll(false);
}

void CClassShowWnd::OnShow(bool shown) {
  CSkinWnd::OnShow(shown);
  // Hidden, the strip and the class pictures go; they are drawn and read again at the first
  // paint after it shows.
  if (!shown) {
    strip_ = platform::Surface();
    ForgetTilePictures();
  }
  stripStale_ = true;
  if (shown && buttonsStale_) {
    buttonsStale_ = false;
    SkinButtons();
  }
}

void CClassShowWnd::LetPicturesGo() {
  ForgetPictures();
  strip_ = platform::Surface();
  ForgetTilePictures();
  stripStale_ = true;
}

void CClassShowWnd::ForgetTilePictures() {
  ++round_;
  pictures_.clear();
  reading_.clear();
  waiting_.clear();
  reader_.reset();
  stripStale_ = true;
}

const Utility::Picture* CClassShowWnd::TilePicture(int tile) const {
  auto it = pictures_.find(tile);
  return it == pictures_.end() ? nullptr : it->second.get();
}

size_t CClassShowWnd::TilePicturesHeld() const {
  return static_cast<size_t>(
      std::count_if(pictures_.begin(), pictures_.end(), [](const auto& p) { return p.second; }));
}

int64_t CClassShowWnd::TilePixelsHeld() const {
  int64_t pixels = 0;
  for (const auto& [tile, picture] : pictures_)
    if (picture)
      pixels += PixelsOf(*picture);
  return pixels;
}

bool CClassShowWnd::TileSettled(int tile) const {
  return pictures_.count(tile) || waiting_.count(tile);
}

void CClassShowWnd::TakePicturesInView() {
  const CClassPages::TileRange view = pages_.TilesInView();
  auto outOfView = [&view](int tile) { return tile < view.first || tile >= view.last; };
  // What leaves the view is let go, and makes room for tiles waiting for it.
  const bool freed =
      std::erase_if(pictures_, [&](const auto& p) { return p.second && outOfView(p.first); }) +
          std::erase_if(reading_, outOfView) >
      0;
  std::erase_if(pictures_, [&](const auto& p) { return outOfView(p.first); });
  std::erase_if(waiting_, outOfView);
  bool changed = freed;
  if (freed) {
    reading_.insert(waiting_.begin(), waiting_.end());
    waiting_.clear();
  }
  for (int i = view.first; i < view.last; ++i) {
    if (pictures_.count(i) || reading_.count(i) || waiting_.count(i))
      continue;
    changed = true;
    const std::string& file = classes_[static_cast<size_t>(i)].pictureFile;
    Utility::SharedPicture held = file.empty() ? nullptr : Utility::HeldSharedPicture(file);
    if (file.empty())
      pictures_[i] = nullptr;
    else if (held && PixelsOf(*held) <= kMaxPixels - TilePixelsHeld())
      pictures_[i] = std::move(held);
    else
      reading_.insert(i);
  }
  if (changed)
    ReadMissingPictures();
}

void CClassShowWnd::ReadMissingPictures() {
  // One reading for every tile in view still without its picture, within what the pictures
  // held leave of the carousel's allowance: a reading under way is let go (it stops at once),
  // and one of its tiles still in view is taken up again, waiting for the picture being
  // decoded rather than decoding it twice. What the one let go tells after is not taken: the
  // new reading counts every picture it hands on.
  ++round_;
  reader_.reset();
  if (reading_.empty())
    return;
  std::vector<int> tiles(reading_.begin(), reading_.end());
  std::vector<std::string> files;
  for (int tile : tiles)
    files.push_back(classes_[static_cast<size_t>(tile)].pictureFile);
  const platform::WindowHandle self = Handle();
  const uint64_t round = round_;
  reader_ = std::make_unique<Utility::PictureReadAhead>(
      std::move(files), kMaxPixels - TilePixelsHeld(),
      [this, self, round, tiles](size_t index, const Utility::SharedPicture& picture,
                                 bool overBound) {
        // Dropped when the carousel is gone by the time it would run.
        platform::PostTask(self, [this, round, tile = tiles[index], picture, overBound] {
          OnPictureRead(round, tile, picture, overBound);
        });
      },
      Utility::PictureReadAhead::Mode::kTellEach);
}

void CClassShowWnd::OnPictureRead(uint64_t round, int tile, Utility::SharedPicture picture,
                                  bool overBound) {
  if (round != round_ || !reading_.erase(tile))
    return;
  // No room left: drawn without it until a tile leaving the view makes some.
  if (overBound)
    waiting_.insert(tile);
  else
    pictures_[tile] = std::move(picture);
  if (reading_.empty())
    reader_.reset();
  RedrawTile(tile);
}

void CClassShowWnd::DrawStrip() {
  stripStale_ = false;
  stripOffset_ = pages_.Offset();
  const int width = std::max(0, pages_.PageWidth());
  const int height = std::max(0, GetSize().height - margins_.top - margins_.bottom);
  // The fill below sets every pixel: the strip is not cleared first.
  if (strip_.Width() != width || strip_.Height() != height)
    strip_ = platform::Surface::Unfilled(width, height);
  platform::DeviceContext dc(strip_);
  // Drawn in the coordinates of the whole row of pages, from the offset on.
  dc.SetViewportOrigin(Point{-stripOffset_, 0});
  dc.FillRect(Rect{stripOffset_, 0, stripOffset_ + width, height}, fill_);
  const CClassPages::TileRange view = pages_.TilesInView();
  for (int i = view.first; i < view.last; ++i)
    DrawTile(dc, i);
}

void CClassShowWnd::DrawTile(platform::DeviceContext& dc, int i) {
  const Rect r = pages_.Tiles()[static_cast<size_t>(i)];
  const RoomClass& c = classes_[static_cast<size_t>(i)];
  if (const Utility::Picture* picture = TilePicture(i)) {
    const platform::Size p = picture->surface.GetSize();
    dc.DrawSurface(picture->surface, picture->Bounds(),
                   Point{r.left + (r.Width() - p.width) / 2, r.top + (r.Height() - p.height) / 2});
  }
  const Utility::Picture* types = Skin(kClassTypePicture);
  const Utility::Picture* nodown = Skin(kNoDownPicture);
  if (c.type != 0 && types) {
    if (c.type <= 2) {
      const int w = types->Width() / 2;
      dc.DrawSurface(types->surface, Rect{(c.type - 1) * w, 0, c.type * w, types->Height()}, r);
    }
  } else if (!c.installed && nodown) {
    dc.DrawSurface(nodown->surface, nodown->Bounds(), r);
  }
  if (i == hovered_)
    if (const Utility::Picture* box = Skin(kBoxPicture))
      dc.DrawSurface(box->surface, box->Bounds(), r);
}

void CClassShowWnd::RedrawTile(int i) {
  if (i < 0 || i >= static_cast<int>(classes_.size()))
    return;
  // The strip is drawn again at the next paint; only the tile's place is painted.
  stripStale_ = true;
  const Rect r = pages_.Tiles()[static_cast<size_t>(i)];
  Invalidate(r.Translated(margins_.left - pages_.Offset(), margins_.top), false);
}

void CClassShowWnd::MarkUpdated(const std::string& gameKey) {
  for (int i = 0; i < static_cast<int>(classes_.size()); ++i)
    if (classes_[static_cast<size_t>(i)].gamekey == gameKey) {
      classes_[static_cast<size_t>(i)].installed = true;
      RedrawTile(i);
    }
}

void CClassShowWnd::OnPaintContent(platform::DeviceContext& dc) {
  scrollTimer_.Painted();
  TakePicturesInView();
  if (stripStale_ || stripOffset_ != pages_.Offset())
    DrawStrip();
  if (strip_.Width() > 0)
    dc.DrawSurface(strip_, strip_.Bounds(), Point{margins_.left, margins_.top}, 255,
                   platform::BlitMode::kCopy);
  if (const Utility::Picture* dot = Skin(kPointPicture)) {
    const int w = dot->Width() / 2, real = pages_.PageCount() - 2;
    int x = (GetSize().width - real * w) / 2;
    for (int page = 1; page <= real; ++page, x += w) {
      const int cell = page == pages_.CurrentPage() ? 1 : 0;
      dc.DrawSurface(dot->surface, Rect{cell * w, 0, (cell + 1) * w, dot->Height()}, Point{x, 635});
    }
  }
}

void CClassShowWnd::OnBtnClick(int id) {
  if ((id == kBtnPrevious && pages_.PreviousPage()) || (id == kBtnNext && pages_.NextPage())) {
    FollowScroll();
    InvalidateAll(false);
  }
}

void CClassShowWnd::FollowScroll() {
  if (pages_.Animating())
    scrollTimer_.Start();
  else
    scrollTimer_.Stop();
}

void CClassShowWnd::OnTimer(uint32_t id) {
  if (!scrollTimer_.Tick(id))
    return;
  if (pages_.Animating()) {
    pages_.Tick();
    InvalidateAll(false);
  }
  FollowScroll();
}

void CClassShowWnd::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  const int tile = pages_.TileAt(Visible(e.point));
  if (tile != hovered_) {
    const int before = hovered_;
    hovered_ = tile;
    RedrawTile(before);
    RedrawTile(tile);
  }
  if (pressX_ >= 0) {
    pages_.Drag(pressOffset_, e.point.x - pressX_);
    InvalidateAll(false);
  }
}

void CClassShowWnd::OnLButtonDown(const platform::MouseEvent& e) {
  bool taken = false;
  for (controls::IInputPart* part : Parts())
    taken = part->OnLButtonDown(e.point) || taken;
  if (!taken && e.point.y > 20) {
    pressX_ = e.point.x;
    pressOffset_ = pages_.Offset();
    SetCapture();
  }
}

void CClassShowWnd::OnLButtonUp(const platform::MouseEvent& e) {
  if (pressX_ >= 0) {
    if (std::abs(e.point.x - pressX_) <= CClassPages::kClickSlop) {
      const int tile = pages_.TileAt(Visible(e.point));
      if (tile >= 0 && roomWnd_)
        platform::PostMessage(
            roomWnd_->Handle(), WM_GAME_CLICK,
            static_cast<platform::WParam>(classes_[static_cast<size_t>(tile)].id));
    }
    pages_.SnapAfterDrag(pressOffset_);
    FollowScroll();
    pressX_ = pressOffset_ = -1;
    ReleaseCapture();
    InvalidateAll(false);
  }
  CSkinWnd::OnLButtonUp(e);
}

// A mouse that leaves over a tile (the last one sits at the window's edge) moves no more
// inside: the tile loses its frame now, not at the next visit. A drag keeps the capture and
// its moves.
void CClassShowWnd::OnMouseLeave() {
  CSkinWnd::OnMouseLeave();
  if (pressX_ >= 0 || hovered_ < 0)
    return;
  const int before = hovered_;
  hovered_ = -1;
  RedrawTile(before);
}

bool CClassShowWnd::OnSetCursor(Point client) {
  if (hovered_ >= 0) {
    platform::SetCursor(platform::Cursor::Standard(platform::StandardCursor::kHand));
    return true;
  }
  return CSkinWnd::OnSetCursor(client);
}

}  // namespace lobby
