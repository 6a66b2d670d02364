// The mail window: its background in both layouts, the list's rows (normal, hovered, open,
// unread or with attachments), the row's icon, check box, envelope and attachment marker,
// the attachment slot (normal, hovered) and the buttons; and the page shown while no mail is
// open.
#include <fstream>
#include <system_error>

#include "platform/color_channels.h"
#include "skin/gen/families.h"
#include "skin/gen/shapes.h"

namespace skin_gen {
namespace {

// Row backgrounds: four frames side by side.
void DrawMailRows(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const ColorRef fills[4] = {s.face, MakeRgb(222, 234, 250), MakeRgb(196, 218, 246),
                             MakeRgb(252, 246, 222)};
  for (int i = 0; i < 4; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-2, -2), 6, fills[i], i == 2 ? s.bar : s.line);
  }
}

// The row's envelope, closed while the mail is unread and open once it is read. Narrow: the
// date right of it (from its right + 8 to the row's right - 5, the envelope standing 120
// pixels left of the small layout's row end) shows whole beside it.
void DrawEnvelopes(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int i = 0; i < 2; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    const bool read = i == 1;
    const Rect body{cell.left + 1, cell.top + (read ? 6 : 3), cell.right - 1, cell.bottom - 1};
    const int middle = (body.left + body.right) / 2;
    if (read) {
      // The open flap above the body.
      dc.Line({body.left, body.top}, {middle, cell.top}, s.line, 1);
      dc.Line({middle, cell.top}, {body.right - 1, body.top}, s.line, 1);
    }
    dc.FillRect(body, read ? kWhite : s.bar);
    dc.FrameRect(body, s.line, 1);
    const ColorRef fold = read ? s.line : kWhite;
    const int tip = body.top + body.Height() / 2;
    dc.Line({body.left, body.top}, {middle, tip}, fold, 1);
    dc.Line({middle, tip}, {body.right - 1, body.top}, fold, 1);
  }
}

// An attachment slot: a framed square, the second frame lit. 120 pixels: the prop's
// picture (80) stands centred in it and its amount ends 16 pixels right of and below the
// picture, inside the frame.
void DrawMailSlots(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int i = 0; i < 2; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-2, -2), 8, kWhite, i == 1 ? s.hover : s.line);
  }
}

// The window's background: on a light panel, a dark band under the open mail's title,
// sender and time, whose labels are light (the blue skin's first sender colour is nearly
// white); a dark panel carries them as it is.
void DrawMailPanel(DeviceContext& dc, const Row& row) {
  DrawPanel(dc, row);
  const Scheme& s = *row.scheme;
  const int light = platform::RedOf(s.face) + platform::GreenOf(s.face) + platform::BlueOf(s.face);
  if (light < 3 * 128)
    return;
  const bool large = row.cellWidth >= 892;
  const Rect band = large ? Rect{370, 76, 883, 146} : Rect{251, 66, 708, 142};
  Rounded(dc, band, 6, s.press, s.line);
}

#define MAIL_SKIN(root, scheme)                                               \
  {root "mail/bkg.png", 892, 697, "邮件", scheme, DrawMailPanel},             \
      {root "mail/bkg_small.png", 712, 520, "邮件", scheme, DrawMailPanel},   \
      {root "mail/mailbkg.png", 362, 82, "", scheme, DrawMailRows, 4},        \
      {root "mail/mailbkg_small.png", 245, 60, "", scheme, DrawMailRows, 4},  \
      {root "mail/icon.png", 32, 32, "新|阅", scheme, DrawBadges, 2},         \
      {root "mail/check.png", 16, 16, "", scheme, DrawCheck4x2, 4, 2},        \
      {root "mail/mail.png", 24, 18, "", scheme, DrawEnvelopes, 2},           \
      {root "mail/annex.png", 30, 22, "附件", scheme, DrawBadges, 1},         \
      {root "mail/atbkg.png", 120, 120, "", scheme, DrawMailSlots, 2},        \
      {root "mail/btn_lastpage.png", 30, 16, "<", scheme, DrawButton4, 4},    \
      {root "mail/btn_nextpage.png", 30, 16, ">", scheme, DrawButton4, 4},    \
      {root "mail/btn_lastmail.png", 46, 24, "上封", scheme, DrawButton4, 4}, \
      {root "mail/btn_nextmail.png", 46, 24, "下封", scheme, DrawButton4, 4}, \
      {root "mail/btn_delete.png", 36, 24, "删除", scheme, DrawButton4, 4}, { \
    root "mail/btn_get.png", 90, 32, "领取附件", scheme, DrawButton4, 4       \
  }

const Row kPictures[] = {
    MAIL_SKIN("resource/", &kBlue),
    MAIL_SKIN("res/", &kRed),
};
#undef MAIL_SKIN

}  // namespace

Family MailSkin() {
  return {"mail", kPictures, {}};
}

// The page the mail reader shows while no mail is open, in GBK as the reader takes it.
bool WriteMailEmptyPage(const fs::path& root) {
  std::error_code ec;
  fs::create_directories(root / "mail", ec);
  std::ofstream file(root / "mail" / "0.html", std::ios::binary | std::ios::trunc);
  file << "<body style=\"background:#048B9C;color:#FFFFFF;font-size:14px;\">"
          "<p style=\"margin-top:80px;text-align:center;\">没有打开的邮件。请在左边的列表中"
          "选择一封邮件阅读。</p></body>";
  return bool(file);
}

}  // namespace skin_gen
