/*
 * Drives a lucky wheel from the request for a spin to the prize box. The start button only asks
 * the server; the grant arrives as StartSpin, which sets two timers, one moving the pointer and
 * one stopping it if the player does not. Tick advances the WheelSpin state machine and turns its
 * flags into button states, repaints and finally ComeToRest, which shows the prize and lets the
 * player's own win into the list. Create must have run before a spin starts, since the spin
 * methods use the buttons unchecked.
 */
#include "lobby/wheel/big_wheel_wnd.h"

#include <cstring>

#include "controls/control_fonts.h"
#include "lobby/shop/bag_view.h"
#include "lobby/wheel/big_wheel_detail.h"
#include "lobby/wheel/wheel_awards.h"
#include "platform/gfx/affine_draw.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

struct WheelButton {
  int id;
  const char* picture;
  platform::Point at;
  bool shown;
};
// Start and stop share one spot, so just one of them may be shown at a time; StartSpin and
// StopSpin swap them.
constexpr WheelButton kButtons[] = {
    {CBigWheelWnd::kBtnClose, "btn_cls.png", {523, 1}, true},
    {CBigWheelWnd::kBtnStart, "btn_start.png", {208, 180}, true},
    {CBigWheelWnd::kBtnStop, "btn_stop.png", {208, 180}, false},
    {CBigWheelWnd::kBtnRules, "btn_detail.png", {430, 410}, true},
    {CBigWheelWnd::kBtnTickets, "btn_ticket.png", {408, 35}, true},
};

constexpr platform::ColorRef kTicketColor = platform::MakeRgb(7, 239, 7);
constexpr platform::ColorRef kOutline = platform::MakeRgb(0, 0, 0);
// Rows start 16 apart and are 12 high, leaving a gap of 4. From the top at 446 the fifth row ends
// at 446 + 4 * 16 + 12 = 522; a sixth would end at 538, past the area's bottom of 536.
constexpr int kRowPitch = 16, kRowHeight = 12;

platform::ColorRef WinnerColor(int32_t type) {
  switch (type) {
    case 1:
      return platform::MakeRgb(24, 227, 245);
    case 2:
      return platform::MakeRgb(255, 136, 203);
    default:
      return platform::MakeRgb(190, 190, 190);
  }
}

// Reads a fixed-size record field that may be filled to its last byte without a terminator:
// strnlen never looks past N.
template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// One winner's row: the name and the prize left, the time of day right.
struct WinnerRow {
  std::string left;
  std::string right;
  platform::ColorRef color;
};

WinnerRow RowOf(const RouletteText& w) {
  return {FormatString("\"%s\" 抽中 %s", Text(w.name).c_str(), Text(w.prize).c_str()),
          FormatClockTime(w.time), WinnerColor(w.type)};
}

}  // namespace

CBigWheelWnd::CBigWheelWnd(IWheelHost* host, ITicketHost* tickets, LobbyViews& views,
                           WheelModel& winners)
    : host_(host),
      ticketHost_(tickets),
      views_(views),
      port_(views.wheel, this),
      winners_(winners) {}

// The ticket dialog was set up with this window as its parent, so it goes before the window is
// destroyed.
CBigWheelWnd::~CBigWheelWnd() {
  SetParts({});
  ticketDlg_.reset();
  Destroy();
}

bool CBigWheelWnd::Create(platform::Window* main, const std::string& folder,
                          LuaTimeBudget* scripts) {
  // The child starts with an empty rectangle and gets its size from the background below. A window
  // that already exists is kept and only refitted.
  if (!IsCreated() && !CreateChild(main, {0, 0, 0, 0}, kChildId, "CBigWheelWnd"))
    return false;
  SetSkinFolder(folder);
  SetBackground("bkg.png");
  SetPosition({0, 0});
  SizeToBackground();
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const WheelButton& b : kButtons)
    buttons_->AddBtn(b.id, folder + b.picture, b.at.x, b.at.y, b.shown, controls::kBtnNormal,
                     false);
  SetParts({buttons_.get()});
  awards_ = LoadWheelAwards(folder, scripts);
  return true;
}

void CBigWheelWnd::RefreshTickets() {
  tickets_ = views_.bag ? views_.bag->PropCount(kLuckyTicket) : 0;
  Invalidate(kTicketRect);
}

std::string CBigWheelWnd::TicketText() const {
  return FormatString("您的幸运券：%d 张", tickets_);
}

// An award id that config.lua does not list spins with a default WheelAward. The stop button
// appears disabled, and Tick enables it once the spin reports full speed.
void CBigWheelWnd::StartSpin(int32_t award) {
  const auto it = awards_.find(award);
  spin_.Start(it != awards_.end() ? it->second : WheelAward{});
  buttons_->ShowBtn(kBtnStart, false);
  buttons_->SetBtnState(kBtnStop, controls::kBtnDisabled);
  buttons_->ShowBtn(kBtnStop, true);
  SetTimer(kTimerStop, kAutoStopMs);
  if (!HasTimer(kTimerTick))
    SetTimer(kTimerTick, kTickMs);
}

void CBigWheelWnd::RefuseSpin() {
  // The start button waits for the answer; a refusal gives it back (a running spin keeps
  // its buttons).
  if (spin_.State() == SpinIdle)
    buttons_->SetBtnState(kBtnStart, controls::kBtnNormal);
}

void CBigWheelWnd::ShowWinners() {
  Invalidate(kWinnersRect);
}

void CBigWheelWnd::OnBtnClick(int id) {
  switch (id) {
    case kBtnClose:
      if (host_)
        host_->ShowRoomPanel();
      break;
    case kBtnStart:
      // Disabled until the spin comes to rest, or the server refuses it.
      if (host_ && host_->RequestSpinWheel())
        buttons_->SetBtnState(kBtnStart, controls::kBtnDisabled);
      break;
    case kBtnStop:
      StopSpin();
      break;
    case kBtnRules:
      ShowRules();
      break;
    case kBtnTickets:
      ShowTickets();
      break;
  }
}

void CBigWheelWnd::OnTimer(uint32_t id) {
  if (id == kTimerTick)
    Tick();
  else if (id == kTimerStop)
    StopSpin();
}

// The resting tick reports moved as well, so the repaint at the final angle is requested before
// ComeToRest brings up the prize box.
void CBigWheelWnd::Tick() {
  const WheelSpin::Tick tick = spin_.OnTick();
  if (tick.fullSpeed)
    buttons_->SetBtnState(kBtnStop, controls::kBtnNormal);
  if (tick.moved)
    InvalidateAll(false);
  if (tick.atRest)
    ComeToRest();
}

// Reached from the stop button and from the automatic timer; killing the timer first ends it in
// both cases, even when the state check then returns.
void CBigWheelWnd::StopSpin() {
  KillTimer(kTimerStop);
  // Only a running pointer brakes: a second stop would send it back round.
  if (spin_.State() != SpinSpeedUp && spin_.State() != SpinFull)
    return;
  spin_.Stop();
  buttons_->ShowBtn(kBtnStop, false);
  // The start button is back in its place but stays disabled while the pointer brakes; ComeToRest
  // enables it.
  buttons_->SetBtnState(kBtnStart, controls::kBtnDisabled);
  buttons_->ShowBtn(kBtnStart, true);
}

void CBigWheelWnd::ComeToRest() {
  KillTimer(kTimerTick);
  buttons_->SetBtnState(kBtnStart, controls::kBtnNormal);
  if (!host_)
    return;
  const WheelAward& award = spin_.Award();
  // Id 0 marks an award without a known sector, so there is no prize text to show.
  if (award.id != 0)
    host_->ShowPrize(award.dsp);
  host_->RequestRefreshInfo();
  RefreshTickets();
  // Done last, so the player's own win enters the list only after the pointer has stopped and the
  // prize was shown.
  winners_.TakePending(host_->OwnAreaId(), host_->OwnUserId());
}

void CBigWheelWnd::ShowRules() {
  CBigWheelDetail rules(this);
  // Must come before DoModal, which creates the dialog and loads its pictures from this folder.
  rules.SetSkinFolder(SkinFolder());
  rules.DoModal();
}

// The dialog is made on first use and then kept. It is stored only after Init succeeds, so a
// failed attempt is repeated at the next click.
void CBigWheelWnd::ShowTickets() {
  if (!ticketDlg_) {
    auto dlg = std::make_unique<CTicketToGoldDlg>(ticketHost_);
    if (!dlg->Init(this, SkinFolder()))
      return;
    ticketDlg_ = std::move(dlg);
  }
  ticketDlg_->Show(platform::ShowMode::kShow);
}

std::vector<std::string> CBigWheelWnd::WinnerRows() const {
  std::vector<std::string> rows;
  for (const RouletteText& w : Winners().NewestFirst()) {
    const WinnerRow row = RowOf(w);
    rows.push_back(row.left + "|" + row.right);
  }
  return rows;
}

void CBigWheelWnd::OnPaintContent(platform::DeviceContext& dc) {
  if (const Utility::Picture* pointer = Skin("pointer.png"))
    platform::DrawPictureAffine(
        dc, pointer->surface,
        platform::TurnedAbout({kCentreX, kCentreY}, pointer->surface.GetSize(), spin_.Angle()));
  Utility::DrawOutlinedText(dc, controls::GetFont("微软雅黑,22,0"),
                            platform::kTextLeft | platform::kTextTop, TicketText(), kTicketColor,
                            kOutline, kTicketRect);
  const platform::Font small = controls::GetFont("宋体,12,0");
  int top = kWinnersRect.top;
  for (const RouletteText& w : Winners().NewestFirst()) {
    const WinnerRow row = RowOf(w);
    const platform::Rect rect{kWinnersRect.left, top, kWinnersRect.right, top + kRowHeight};
    Utility::DrawOutlinedText(dc, small, platform::kTextSingleLine, row.left, row.color, kOutline,
                              rect);
    // Both texts use the same rectangle, one aligned left and one right, so a very long prize text
    // can run into the time.
    Utility::DrawOutlinedText(dc, small, platform::kTextRight | platform::kTextSingleLine,
                              row.right, row.color, kOutline, rect);
    top += kRowPitch;
  }
}

}  // namespace lobby
