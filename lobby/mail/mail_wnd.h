// The mail window: the player's mails as a paged list (seven rows, each with a check box)
// beside a reader with the open mail's title, sender, time, body and up to three
// attachments; buttons page the list, step from mail to mail, delete the checked or the
// open mail and take the open mail's attachments. The window is a view over the mail box,
// which holds the mails and saves them; it is filled from the box when made.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/check_group.h"
#include "controls/skin_window.h"
#include "lobby/mail/mail_box.h"
#include "lobby/mail/mail_host.h"
#include "platform/web/html_view.h"

namespace lobby {

class CTipDlg;

class CMailWnd : public controls::CSkinWnd,
                 public IMailBoxView,
                 public controls::IBtnGroupCallback,
                 public controls::ICheckGroupCallback {
 public:
  static constexpr int kChildId = 1135;
  static constexpr int kReaderId = 1136;
  enum Button : int {
    kBtnBack = 1001,
    kBtnPreviousPage = 1002,
    kBtnNextPage = 1003,
    kBtnPreviousMail = 1004,
    kBtnNextMail = 1005,
    kBtnDeleteChecked = 1006,
    kBtnDeleteOpen = 1007,
    kBtnTake = 1008,
  };
  static constexpr int kCheckAll = 500;
  static constexpr int kSlots = 3;

  // `reskinned`: the skin was switched since the lobby was entered (the palette that a
  // switch leaves).
  CMailWnd(IMailHost* host, MailBox& box, bool smallLayout, bool redSkin, bool reskinned);
  ~CMailWnd() override;

  // Builds the hidden child of `main` from `skinFolder` (the main skin folder + "mail/"),
  // showing what the box holds.
  bool Create(platform::Window* main, const std::string& skinFolder);
  // After a skin switch: the new folder and palette.
  void Reskin(const std::string& skinFolder, bool redSkin);
  // Opens the first mail when none is open, then shows the window.
  void ShowPanel();

  // IMailBoxView
  void OnMailArrived(bool openCameAgain) override;
  void OnMailsDropped(bool openGone) override;
  void OnAttachmentTaken(int32_t mailId) override;

  void OnBtnClick(int id) override;
  void OnCheckClick(int id, bool checked) override;

  // What the window shows.
  const MailList& List() const { return box_.List(); }
  const CMailStore& MailStore() const { return box_.Store(); }
  // The open mail as the reader draws it (id 0: none).
  const MailRecord& Reader() const { return reader_; }
  platform::web::WebView* ReaderView() const { return view_.get(); }
  const std::string& CountText() const { return countText_; }
  const std::string& PageText() const { return pageText_; }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }
  controls::ICheckGroup* Checks() const { return checks_.get(); }
  CTipDlg* Tip() const { return tip_.get(); }
  // The panel's colours: at creation, and after a skin switch.
  // The tip card's two colours go to its frame and its fill, in that order.
  struct Palette {
    platform::ColorRef unreadDate, amount, page, title, sender, tipFrame, tipFill, tipName, tipUse,
        tipText;
  };

  // Places in client coordinates: a list index's row and check box, an attachment slot.
  platform::Rect RowRect(int listIndex) const;
  platform::Rect CheckRect(int listIndex) const;
  platform::Rect SlotRect(int slot) const;

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  void OnMouseHover(const platform::MouseEvent& e) override;
  void OnReloadSkin() override;

 private:
  const Palette& Colors() const;
  void CreateButtons();
  void OpenMail(int32_t mailId);
  void CloseReader();
  void ShowEmptyPage();
  void AfterDelete(int32_t next);
  void UpdateCountText();
  void Relayout();
  void ShowAttachmentTip(int32_t propId, int x, int y);
  void PaintRow(platform::DeviceContext& dc, int index);
  void PaintReader(platform::DeviceContext& dc);
  int SlotAt(platform::Point p) const;
  int RowOnPageAt(platform::Point p, bool checkBox) const;
  void ResetHoverChecks(int keep);

  IMailHost* host_;
  MailBox& box_;
  const MailList& list_;  // the box's: pages and check marks change through the box
  bool small_;
  bool red_;
  bool reloaded_;  // the palette's reload values apply after the first skin switch
  MailRecord reader_;
  int32_t hovered_ = 0;
  int hoveredSlot_ = -1;
  std::string countText_;
  std::string pageText_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::ICheckGroup> checks_;
  std::unique_ptr<platform::web::HtmlViewNoScroll> view_;
  std::unique_ptr<CTipDlg> tip_;
};

}  // namespace lobby
