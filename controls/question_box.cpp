/*
 * Asks a question in a modal box and returns which button answered it. The constructor picks the
 * buttons and runs Layout, which measures the text and fixes the rectangles that painting and hit
 * testing share; Ask then creates the window at that size and runs the loop. Mouse, keyboard and
 * closing all end in Answer, which stops the loop, and Ask destroys the window afterwards. A box
 * that goes away without a choice still yields an answer, the one DismissAnswer gives.
 */
#include "controls/question_box.h"

#include <algorithm>

#include "controls/control_fonts.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"

namespace controls {

namespace {

constexpr int kMinWidth = 280;
constexpr int kMaxTextWidth = 400;
constexpr int kMargin = 20;
constexpr int kButtonGap = 10;
constexpr platform::ColorRef kCaptionFill = 0x8A5A2B;
constexpr platform::ColorRef kCaptionText = 0xFFFFFF;
constexpr platform::ColorRef kBodyFill = 0xFFFFFF;
constexpr platform::ColorRef kButtonBand = 0xF0F0F0;
constexpr platform::ColorRef kFrame = 0x6E6E6E;
constexpr platform::ColorRef kButtonFill = 0xE1E1E1;
constexpr platform::ColorRef kButtonHot = 0xFBF1E5;
constexpr platform::ColorRef kButtonPressed = 0xF7E4CC;
constexpr platform::ColorRef kButtonFrame = 0xADADAD;
constexpr platform::ColorRef kButtonHotFrame = 0xD77800;
constexpr platform::ColorRef kText = 0x000000;
// Red is in the low byte of a colour: this one is red 255, green 200, blue 0.
constexpr platform::ColorRef kWarningFill = 0x00C8FF;  // amber
constexpr platform::ColorRef kWarningEdge = 0x0080B0;
constexpr uint32_t kBodyText = platform::kTextWordBreak | platform::kTextNoPrefix;
constexpr uint32_t kCentred = platform::kTextCenter | platform::kTextVCenter |
                              platform::kTextSingleLine | platform::kTextNoPrefix;

}  // namespace

CQuestionBox::CQuestionBox(std::string caption, std::string text, QuestionButtons buttons,
                           QuestionIcon icon)
    : caption_(std::move(caption)),
      text_(std::move(text)),
      icon_(icon),
      font_(GetFont("宋体,12,0")),
      captionFont_(GetFont("宋体,12,1")) {
  // The order matters: the first button is the one OnOk answers with, and the count tells
  // DismissAnswer and OnKeyDown which kind of box this is.
  if (buttons == QuestionButtons::kYesNo) {
    buttons_ = {{kAnswerYes, "是(Y)", {}}, {kAnswerNo, "否(N)", {}}};
  } else {
    buttons_ = {{kAnswerOk, "确定", {}}};
  }
  SetCaption(TopRows(kCaptionHeight));
  // Comes last because it reads the text, font, icon and buttons set above.
  Layout();
}

CQuestionBox::~CQuestionBox() {
  Destroy();
}

// Needs textRect_ already measured. Without an icon, a text 300 pixels wide asks for 300 + 2 * 20
// = 340, while one of 100 asks for 140 and gets the minimum of 280, unless the buttons need more.
// The final 2 * 12 is the space above and below the buttons.
platform::Size CQuestionBox::BoxSize() const {
  const int iconSpace = HasIcon() ? kIconSize + 12 : 0;
  const int buttonsWidth = int(buttons_.size()) * (kButtonWidth + kButtonGap);
  const int width =
      std::max({kMinWidth, textRect_.Width() + iconSpace + kMargin * 2, buttonsWidth + kMargin});
  const int body = std::max(textRect_.Height(), HasIcon() ? kIconSize : 0);
  return {width, kCaptionHeight + kMargin + body + kMargin + kButtonHeight + 2 * 12};
}

void CQuestionBox::Layout() {
  platform::Surface probe(1, 1);
  platform::DeviceContext dc(probe);
  // Measured with the font and wrapping width that decide the line breaks; a wider text grows
  // downwards instead. The height is kept at 14 or more, even for an empty text.
  const platform::Size text = dc.MeasureText(text_, font_, kMaxTextWidth);
  const int iconSpace = HasIcon() ? kIconSize + 12 : 0;
  textRect_ = platform::Rect::FromXYWH(kMargin + iconSpace, kCaptionHeight + kMargin, text.width,
                                       std::max(text.height, 14));
  iconRect_ =
      HasIcon() ? platform::Rect::FromXYWH(kMargin, kCaptionHeight + kMargin, kIconSize, kIconSize)
                : platform::Rect{};
  // BoxSize reads only the width and height of textRect_, so moving the text afterwards does not
  // change the box.
  const platform::Size box = BoxSize();
  // A text lower than the icon is centred beside it.
  if (HasIcon() && textRect_.Height() < kIconSize)
    textRect_ = textRect_.Translated(0, (kIconSize - textRect_.Height()) / 2);
  // The buttons sit at the right of the bottom band, the first on the left.
  int right = box.width - kMargin / 2 - kButtonGap / 2;
  const int top = box.height - 12 - kButtonHeight;
  // Placed from right to left, hence the reverse walk. In a box 280 wide the last button ends at
  // 265 and the one before it ends 10 pixels left of its start. A box just wide enough for its
  // buttons keeps 15 pixels free at either end.
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
    it->rect = {right - kButtonWidth, top, right, top + kButtonHeight};
    right -= kButtonWidth + kButtonGap;
  }
}

// Blocks until answered. The box is topmost only when it has no created owner to stay above. If
// the window cannot be created, the caller gets the dismissal answer, not an error.
int CQuestionBox::Ask(platform::Window* owner) {
  CreateParams params;
  params.owner = owner && owner->IsCreated() ? owner : nullptr;
  const platform::Size size = BoxSize();
  params.rect = {0, 0, size.width, size.height};
  params.topMost = params.owner == nullptr;
  params.className = "QuestionBox";
  params.title = caption_;
  if (!IsCreated() && !Create(params))
    return DismissAnswer();
  CenterOn(params.owner);
  const int answer = platform::MessageQueue::Current().RunModal(*this);
  Destroy();
  // A run ended by the window's destruction or a quit is no answer at all.
  return answer == kAnswerOk || answer == kAnswerYes || answer == kAnswerNo ? answer
                                                                            : DismissAnswer();
}

int CQuestionBox::Ask(platform::Window* owner, const std::string& caption, const std::string& text,
                      QuestionButtons buttons, QuestionIcon icon) {
  CQuestionBox box(caption, text, buttons, icon);
  return box.Ask(owner);
}

// With a single button, dismissing means the same as pressing it; with two it means No, so closing
// the box never agrees to anything.
int CQuestionBox::DismissAnswer() const {
  return buttons_.size() == 1 ? kAnswerOk : kAnswerNo;
}

// Does nothing once the window is gone, when there is no run left to end.
void CQuestionBox::Answer(int answer) {
  if (IsCreated())
    platform::MessageQueue::EndModal(*this, answer);
}

int CQuestionBox::ButtonAt(platform::Point client) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].rect.Contains(client))
      return int(i);
  return -1;
}

void CQuestionBox::DrawWarningIcon(platform::DeviceContext& dc) const {
  // A triangle standing on its base, filled row by row, with an exclamation mark.
  const platform::Rect r = iconRect_;
  const int h = r.Height() - 2;
  const int cx = r.left + r.Width() / 2;
  for (int y = 0; y < h; ++y) {
    // The half width grows evenly from 0 at the tip. In an icon of 32 pixels h is 30, so row 15
    // has half = 15 * 16 / 30 = 8: the edge spans 9 pixels each side of the centre and the fill 7,
    // leaving a 2 pixel outline. Near the tip the fill would have no width and is skipped.
    const int half = (y * (r.Width() / 2)) / h;
    dc.FillRect({cx - half - 1, r.top + y, cx + half + 1, r.top + y + 1}, kWarningEdge);
    if (half > 1)
      dc.FillRect({cx - half + 1, r.top + y, cx + half - 1, r.top + y + 1}, kWarningFill);
  }
  dc.FillRect({r.left, r.top + h - 1, r.right, r.top + h + 1}, kWarningEdge);
  dc.FillRect({cx - 2, r.top + 9, cx + 2, r.top + 22}, kText);
  dc.FillRect({cx - 2, r.top + 24, cx + 2, r.top + 28}, kText);
}

void CQuestionBox::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Rect all = ClientRect();
  // The band starts 12 pixels above the buttons, the same gap Layout leaves below them.
  const int band = buttons_.front().rect.top - 12;
  dc.FillRect(all, kBodyFill);
  dc.FillRect({0, 0, all.right, kCaptionHeight}, kCaptionFill);
  dc.DrawText(caption_, captionFont_, {8, 0, all.right - 8, kCaptionHeight},
              platform::kTextVCenter | platform::kTextSingleLine | platform::kTextNoPrefix |
                  platform::kTextEndEllipsis,
              kCaptionText);
  dc.FillRect({0, band, all.right, all.bottom}, kButtonBand);
  dc.FrameRect(all, kFrame);
  if (HasIcon())
    DrawWarningIcon(dc);
  platform::Rect text = textRect_;
  dc.DrawText(text_, font_, text, kBodyText, kText);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const Button& b = buttons_[i];
    const bool hot = int(i) == hot_;
    // A button held down looks pressed only while the mouse is over it, which shows that letting
    // go elsewhere will not answer.
    const bool pressed = hot && int(i) == pressed_;
    dc.FillRect(b.rect, pressed ? kButtonPressed : hot ? kButtonHot : kButtonFill);
    dc.FrameRect(b.rect, hot ? kButtonHotFrame : kButtonFrame);
    dc.DrawText(b.text, font_, b.rect, kCentred, kText);
  }
}

void CQuestionBox::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  const int hot = ButtonAt(e.point);
  if (hot != hot_) {
    hot_ = hot;
    InvalidateAll(false);
  }
}

void CQuestionBox::OnLButtonDown(const platform::MouseEvent& e) {
  pressed_ = ButtonAt(e.point);
  if (pressed_ >= 0) {
    // The capture brings the release here even when the mouse has left the box, so pressed_ gets
    // cleared.
    SetCapture();
    InvalidateAll(false);
    return;
  }
  CSkinWnd::OnLButtonDown(e);  // the caption drags the box
}

void CQuestionBox::OnLButtonUp(const platform::MouseEvent& e) {
  // Copied and cleared before the capture is released. Only a release on the button that was
  // pressed answers; sliding off it first cancels the click.
  const int pressed = pressed_;
  pressed_ = -1;
  if (HasCapture())
    ReleaseCapture();
  if (pressed >= 0 && ButtonAt(e.point) == pressed) {
    Answer(buttons_[size_t(pressed)].answer);
    return;
  }
  InvalidateAll(false);
}

void CQuestionBox::OnMouseLeave() {
  CSkinWnd::OnMouseLeave();
  if (hot_ >= 0) {
    hot_ = -1;
    InvalidateAll(false);
  }
}

bool CQuestionBox::OnKeyDown(const platform::KeyEvent& e) {
  // The letters shown on the two buttons work as keys. A box with one button leaves them
  // unhandled.
  if (buttons_.size() == 2 && (e.key == 'Y' || e.key == 'N')) {
    Answer(e.key == 'Y' ? kAnswerYes : kAnswerNo);
    return true;
  }
  return false;
}

// Picks the first button, Yes or OK.
void CQuestionBox::OnOk() {
  Answer(buttons_.front().answer);
}

void CQuestionBox::OnCancel() {
  Answer(DismissAnswer());
}

// Closing only ends the loop with an answer; the window itself is destroyed by Ask once RunModal
// returns.
void CQuestionBox::OnClose() {
  Answer(DismissAnswer());
}

}  // namespace controls
