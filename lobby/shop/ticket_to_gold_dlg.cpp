/*
 * Shows the exchange window and turns its button clicks into calls on the host. Init must run
 * before the window can be used: it creates the window, fills the button group from a table and
 * fits the size to the background picture. A click on an offer looks up its question and gold
 * amount by button id, and the request goes out only after the host reports a yes.
 */
#include "lobby/shop/ticket_to_gold_dlg.h"

#include "controls/control_fonts.h"
#include "utility/draw/draw.h"

namespace lobby {

using platform::Rect;

namespace {

constexpr TicketOffer kOffers[] = {
    {kTicket8w, "您确定用100万奖券兑换8万金币吗？", 80000},
    {kTicket29w, "您确定用300万奖券兑换29万金币吗？", 290000},
    {kTicket40w, "您确定用399万奖券兑换40万金币吗？", 400000},
};

struct OfferCaption {
  const char* text;
  Rect rect;
};
// Each rectangle starts at the x of its button in kButtons, so a button and its caption have to be
// moved together.
constexpr OfferCaption kCaptions[] = {
    {"兑换需要100万奖券", {63, 157, 173, 170}},
    {"兑换需要300万奖券", {217, 157, 327, 170}},
    {"兑换需要399万奖券", {63, 267, 173, 280}},
    {"奖券换礼品", {217, 267, 327, 280}},
};

struct ButtonPlace {
  int id;
  const char* picture;
  int x, y;
};
constexpr ButtonPlace kButtons[] = {
    {kTicket8w, "btn_8w.png", 63, 75},      {kTicket29w, "btn_29w.png", 217, 75},
    {kTicket40w, "btn_40w.png", 63, 185},   {kTicketShop, "btn_shop.png", 217, 185},
    {kTicketClose, "btn_cls.png", 348, 10},
};

constexpr platform::ColorRef kCaptionColor = 0x7AE5FF;
constexpr uint32_t kCentred = 1;

}  // namespace

const TicketOffer* FindTicketOffer(int button) {
  for (const TicketOffer& offer : kOffers)
    if (offer.button == button)
      return &offer;
  return nullptr;
}

CTicketToGoldDlg::CTicketToGoldDlg(ITicketHost* host) : host_(host) {
  SetBackground("bkg_ticket.png");
  SetCaption(kWholeWindow);
}

CTicketToGoldDlg::~CTicketToGoldDlg() {
  // Runs before the members are destroyed, so buttons_ still exists while the window is torn down.
  Destroy();
}

bool CTicketToGoldDlg::Init(platform::Window* owner, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  CreateParams p;
  p.owner = owner ? owner->TopLevel() : nullptr;
  p.toolWindow = true;
  p.rect = {0, 0, 390, 300};
  p.className = "CTicketToGoldDlg";
  if (!IsCreated() && !Create(p))
    return false;
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const ButtonPlace& b : kButtons)
    buttons_->AddBtn(b.id, SkinFolder() + b.picture, b.x, b.y, true, 0, false);
  SetParts({buttons_.get()});
  // Without its background the dialog keeps its first size and place.
  if (const Utility::Picture* background = Background()) {
    const platform::Size size = background->surface.GetSize();
    SetSize(size);
    // On the owner's rectangle, shown or not.
    if (owner) {
      const Rect o = owner->WindowRect();
      // An owner at left 100 and 800 wide with a 390 wide picture gives 100 + (800 - 390) / 2 =
      // 305.
      SetPosition({o.left + (o.Width() - size.width) / 2, o.top + (o.Height() - size.height) / 2});
    }
  }
  return true;
}

void CTicketToGoldDlg::OnBtnClick(int id) {
  // Handled before the host check, so closing works with a null host; it hides the window and does
  // not destroy it.
  if (id == kTicketClose) {
    Show(platform::ShowMode::kHide);
    return;
  }
  if (!host_)
    return;
  if (id == kTicketShop) {
    host_->OpenTicketPage();
    return;
  }
  // The dialog stays open; the server tells whether the tickets sufficed.
  if (const TicketOffer* offer = FindTicketOffer(id))
    if (host_->ConfirmExchange(this, offer->confirmation))
      host_->RequestTicketToGold(offer->gold);
}

void CTicketToGoldDlg::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Font font = controls::GetFont("宋体,13,0");
  for (const OfferCaption& caption : kCaptions)
    Utility::DrawTextInRect(dc, font, caption.rect, kCentred, caption.text, kCaptionColor);
}

}  // namespace lobby
