/*
 * Holds the steps the bank's pages have in common, as free functions over pages and edits their
 * callers own. One pair of functions picks an edit's colours at creation and after a skin switch,
 * another applies them. CreateBankPage sizes a window by its picture and PaintBankPage later draws
 * that same picture, so the cut given to the first and the corner given to the second have to suit
 * each other.
 */
#include "lobby/bank/bank_page.h"

#include "lobby/shop/prop_edit.h"

namespace lobby {

namespace {

constexpr char kEditPicture[] = "editbkg.png";

}  // namespace

BankEditLook CreatedEditLook(bool redSkin, platform::ColorRef redBackground) {
  return redSkin ? BankEditLook{0x2D221D, redBackground, 0xFFFFFF}
                 : BankEditLook{0x89401E, 0x503100, 0xFFFFFF};
}

BankEditLook ReloadedEditLook(bool redSkin) {
  return redSkin ? BankEditLook{0x2D221D, 0x04042F, 0xFFFFFF}
                 : BankEditLook{0x89401E, 0x89401E, 0xFFFFFF};
}

std::unique_ptr<controls::CMyEdit> MakeBankEdit(platform::Window* parent,
                                                const std::string& skinFolder,
                                                const std::string& prompt, uint32_t style,
                                                int limit, const BankEditLook& look,
                                                platform::Point at, const platform::Rect& text) {
  return MakePropEdit(parent, skinFolder,
                      {style, text, limit, {look.fill, look.background, look.text}, prompt}, at);
}

void ReskinBankEdit(controls::CMyEdit* edit, const std::string& skinFolder,
                    const BankEditLook& look) {
  // An edit that could not be made is null in its page, so a skin switch passes over it.
  if (edit)
    edit->SetSkin(skinFolder + kEditPicture, look.fill, look.background, look.text);
}

void ConfirmOnReturn(std::initializer_list<controls::CMyEdit*> edits,
                     const std::function<void()>& confirm) {
  for (controls::CMyEdit* edit : edits)
    if (edit)
      edit->SetReturnAction(confirm);
}

bool CreateBankPage(controls::CSkinWnd& page, platform::Window* panel, int id,
                    const char* className, const std::string& skinFolder,
                    const std::string& background, platform::Size cut) {
  // Set first because Skin() below is given only the picture's name.
  page.SetSkinFolder(skinFolder);
  platform::Window::CreateParams params;
  params.parent = panel;
  params.id = id;
  params.className = className;
  // A window that already exists is kept and only sized again.
  if (!page.IsCreated() && !page.Create(params))
    return false;
  // Without the picture the page keeps its size, and the call still succeeds.
  if (const Utility::Picture* picture = page.Skin(background))
    page.SetSize({picture->Width() - cut.width, picture->Height() - cut.height});
  return true;
}

void PaintBankPage(const controls::CSkinWnd& page, platform::DeviceContext& dc,
                   const std::string& background, bool small, platform::Point corner,
                   platform::BlitMode mode) {
  const Utility::Picture* picture = page.Skin(background);
  if (!picture)
    return;
  platform::Rect part = picture->Bounds();
  // Only the left and top edges move in; the part is still drawn at (0, 0). With the corner at
  // (100, 50), what lies at (303, 108) in the picture appears at (203, 58) in the window.
  if (small) {
    part.left = corner.x;
    part.top = corner.y;
  }
  dc.DrawSurface(picture->surface, part, platform::Point{0, 0}, 255, mode);
}

}  // namespace lobby
