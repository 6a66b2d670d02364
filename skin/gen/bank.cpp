// The bank: its panel in both layouts, its pages and buttons, the safe password's reset;
// and the receipts of gifts ("giverecode/"), in both skins.
#include "skin/gen/families.h"
#include "skin/gen/shapes.h"

namespace skin_gen {
namespace {

void DrawPropReceipt(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {
      {"赠送人：", {30, 105, 128, 125}},   {"赠送人ID：", {30, 136, 128, 156}},
      {"道具：", {30, 163, 128, 183}},     {"数量：", {30, 191, 128, 211}},
      {"凭证编号：", {30, 220, 128, 240}}, {"获赠人：", {30, 249, 128, 269}},
      {"获赠人ID：", {30, 279, 128, 299}}, {"时间：", {30, 308, 128, 328}},
      {"结果：", {30, 337, 128, 357}},
  };
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 40);
}

void DrawGoldReceipt(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {
      {"赠送人：", {30, 105, 133, 125}},   {"赠送人ID：", {30, 135, 133, 155}},
      {"获赠人：", {30, 165, 133, 185}},   {"获赠人ID：", {30, 195, 133, 215}},
      {"金币：", {30, 225, 133, 245}},     {"大写：", {30, 255, 133, 275}},
      {"凭证编号：", {30, 286, 133, 306}}, {"时间：", {30, 317, 133, 337}},
  };
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 46);
}

// The stamp of a receipt. Both receipts draw the one picture at their own place, the prop
// receipt's (215, 245) over its labels, the gold receipt's (205, 285) under them: the stamp
// itself lies where neither has a text or a button, below the last line and right of the
// buttons (the picture's rows 92 to 133, columns 24 to 136), the rest stays clear.
void DrawStamp(DeviceContext& dc, const Row& row) {
  const ColorRef red = MakeRgb(220, 40, 40);
  const Rect stamp{24, 92, 136, 133};
  DeviceContext::RoundRectStyle ring;
  ring.hasFrame = true;
  ring.frame = red;
  ring.penWidth = 3;
  dc.RoundRect(stamp, 18, 18, ring);
  dc.FrameRect(stamp.Inflated(-5, -5), red, 1);
  CentredText(dc, row.label, stamp, red, LabelFont(20, true));
}

// The bank panel: the captions of its four values over the places the panel draws them at,
// in both layouts.
void DrawBankPanel(DeviceContext& dc, const Row& row) {
  static const Caption kBig[] = {
      {"现持金币", {81, 90, 221, 112}},
      {"银行金币", {294, 90, 434, 112}},
      {"金条", {512, 90, 652, 112}},
      {"奖券", {724, 90, 864, 112}},
  };
  static const Caption kSmall[] = {
      {"现持金币", {21, 60, 161, 82}},
      {"银行金币", {184, 60, 324, 82}},
      {"金条", {365, 60, 505, 82}},
      {"奖券", {520, 60, 660, 82}},
  };
  const bool small = row.cellWidth < 800;
  DrawCaptionedPage(dc, row, small ? kSmall : kBig, 4, 30);
}

// The bank's pages: the captions of their edits (the small layout paints the pictures from
// about (90, 40) on, so the captions stand where both layouts show them).
void DrawStoragePage(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {{"存入金额：", {200, 155, 305, 177}}};
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 0);
}

void DrawTakeOutPage(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {{"取出金额：", {200, 153, 305, 175}},
                                   {"安全密码：", {200, 185, 305, 207}}};
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 0);
}

void DrawTransferPage(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {
      {"获赠人ID：", {170, 69, 280, 91}},
      {"重复ID：", {170, 106, 280, 128}},
      {"赠送金币：", {170, 140, 280, 162}},
      {"安全密码：", {170, 182, 280, 204}},
  };
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 0);
  // The page writes its two limits in red, right-aligned in (260..400) and (380..520): they
  // stand on a pale strip with their captions.
  const Rect strip{166, 209, 526, 240};
  Rounded(dc, strip, 6, MakeRgb(250, 246, 235), row.scheme->line);
  static const Caption kLimits[] = {{"单笔上限：", {172, 212, 260, 237}},
                                    {"手续费：", {406, 212, 476, 237}}};
  for (const Caption& c : kLimits)
    dc.DrawText(c.text, LabelFont(16), c.rect, platform::kTextVCenter | platform::kTextSingleLine,
                MakeRgb(60, 60, 60));
}

void DrawSetPasswordPage(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {{"安全密码：", {190, 108, 298, 130}},
                                   {"重复密码：", {190, 144, 298, 166}}};
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 0);
}

void DrawChangePasswordPage(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {{"旧安全密码：", {210, 87, 330, 109}},
                                   {"新安全密码：", {210, 122, 330, 144}},
                                   {"重复新密码：", {210, 156, 330, 178}}};
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 0);
}

// The forgotten safe password's reset: the dialog writes its captions in warm yellow and its
// countdown and step text in white, so it stands on the dark face of the bank's pages.
void DrawResetPanel(DeviceContext& dc, const Row& row) {
  DrawCaptionedPage(dc, row, nullptr, 0, 36);
}

#define BANK_SKIN(root, scheme)                                                         \
  {root "bank/bkg.png", 895, 700, "银行", scheme, DrawBankPanel},                       \
      {root "bank/bkg_small.png", 710, 520, "银行", scheme, DrawBankPanel},             \
      {root "bank/btn_storage.png", 110, 36, "存入", scheme, DrawTabButton4, 4},        \
      {root "bank/btn_takeout.png", 110, 36, "取出", scheme, DrawTabButton4, 4},        \
      {root "bank/btn_transfer.png", 110, 36, "赠送", scheme, DrawTabButton4, 4},       \
      {root "bank/btn_bankpsd.png", 110, 36, "修改密码", scheme, DrawTabButton4, 4},    \
      {root "bank/btn_setbankpsd.png", 110, 36, "设置密码", scheme, DrawTabButton4, 4}, \
      {root "bank/btn_log.png", 110, 36, "银行日志", scheme, DrawTabButton4, 4},        \
      {root "bank/btn_bankinfo.png", 80, 36, "说明", scheme, DrawTabButton4, 4},        \
      {root "bank/btn_findbankpsd.png", 120, 30, "忘记密码", scheme, DrawButton4, 4},   \
      {root "bank/btn_resetpsd.png", 120, 30, "重置密码", scheme, DrawButton4, 4},      \
      {root "bank/btn_recharge.png", 100, 36, "充值", scheme, DrawButton4, 4},          \
      {root "bank/refresh_btn.png", 80, 30, "刷新", scheme, DrawButton4, 4},            \
      {root "bank/storage.png", 873, 380, "", scheme, DrawStoragePage},                 \
      {root "bank/takeout.png", 873, 380, "", scheme, DrawTakeOutPage},                 \
      {root "bank/transfer.png", 873, 340, "", scheme, DrawTransferPage},               \
      {root "bank/setpsd.png", 873, 360, "", scheme, DrawSetPasswordPage},              \
      {root "bank/psd.png", 873, 380, "", scheme, DrawChangePasswordPage},              \
      {root "bank/log.png", 873, 358, "", scheme, DrawPanel},                           \
      {root "bank/editbkg.png", 164, 22, "", scheme, DrawFieldFrame1x3, 1, 3},          \
      {root "bank/btn_50w.png", 70, 30, "50万", scheme, DrawButton4, 4},                \
      {root "bank/btn_100w.png", 70, 30, "100万", scheme, DrawButton4, 4},              \
      {root "bank/btn_500w.png", 70, 30, "500万", scheme, DrawButton4, 4},              \
      {root "bank/btn_1000w.png", 88, 30, "1000万", scheme, DrawButton4, 4},            \
      {root "bank/btn_5000w.png", 88, 30, "5000万", scheme, DrawButton4, 4},            \
      {root "bank/btn_1y.png", 70, 30, "1亿", scheme, DrawButton4, 4},                  \
      {root "bank/btn_all.png", 70, 24, "全部", scheme, DrawButton4, 4},                \
      {root "bank/btn_storageok.png", 120, 40, "确定存入", scheme, DrawButton4, 4},     \
      {root "bank/btn_takeoutok.png", 120, 40, "确定取出", scheme, DrawButton4, 4},     \
      {root "bank/btn_transferok.png", 120, 40, "确定赠送", scheme, DrawButton4, 4},    \
      {root "bank/resetpsd.png", 420, 256, "重置安全密码", scheme, DrawResetPanel},     \
      {root "bank/btn_mailcode.png", 120, 30, "邮箱获取", scheme, DrawButton4, 4},      \
      {root "bank/btn_phonecode.png", 120, 30, "手机获取", scheme, DrawButton4, 4},     \
      {root "bank/btn_next.png", 120, 40, "下一步", scheme, DrawButton4, 4},            \
      {root "bank/btn_webpsd.png", 100, 26, "网页找回", scheme, DrawButton4, 4}, {      \
    root "bank/btn_ok.png", 120, 40, "确定", scheme, DrawButton4, 4                     \
  }

#define RECEIPT_SKIN(root, scheme)                                                        \
  {root "giverecode/bkg.png", 400, 420, "赠送凭证", scheme, DrawPropReceipt},             \
      {root "giverecode/bkggold.png", 360, 440, "金币赠送凭证", scheme, DrawGoldReceipt}, \
      {root "giverecode/stamp.png", 140, 135, "赠送成功", scheme, DrawStamp},             \
      {root "giverecode/btn_copy.png", 100, 30, "复制凭证", scheme, DrawButton4, 4}, {    \
    root "giverecode/btn_cancel.png", 100, 30, "取消", scheme, DrawButton4, 4             \
  }

const Row kPictures[] = {
    RECEIPT_SKIN("resource/", &kBlue),
    RECEIPT_SKIN("res/", &kRed),
    BANK_SKIN("resource/", &kBlue),
    BANK_SKIN("res/", &kRed),
};
#undef RECEIPT_SKIN
#undef BANK_SKIN

}  // namespace

Family BankSkin() {
  return {"bank", kPictures, {}};
}

}  // namespace skin_gen
