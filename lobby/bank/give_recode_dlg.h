// The receipts of a gift, run modally by the main window: CGiveRecodeDlg for props given from
// the bag (dialog 179) and CGoldGiveRecodeDlg for a confirmed gold transfer of the bank
// (dialog 180). Each draws the receipt's labels outlined over its background with the
// stamp. Its copy button puts a picture of the dialog on the clipboard and saves it as
// "<hhmmss>.png" in the player's cut folder (never over a file that is there, never
// elsewhere), then closes the dialog; close and cancel only close it. Escape is close,
// Enter does nothing. Dragged by any point outside its buttons.
//
// Pictures from the skin folder (the skin root's "giverecode/"): "bkg.png" (props) or
// "bkggold.png" (gold), "stamp.png", "btn_copy.png", "btn_cancel.png" (props) and
// "../common/btn_cls.png".
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "controls/edit_prompt.h"
#include "controls/skin_window.h"
#include "lobby/bank/give_receipt.h"

namespace lobby {

enum ReceiptButton : int { kReceiptClose = 1001, kReceiptCopy = 1002, kReceiptCancel = 1003 };

// The labels of each receipt, in drawing order. `propName` is the prop's catalogue name.
std::vector<controls::EditPrompt> PropReceiptLabels(const GiveReceipt& receipt,
                                                    const std::string& propName);
std::vector<controls::EditPrompt> GoldReceiptLabels(const GiveReceipt& receipt);

class CGiveRecodeDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  // What tells the two receipts apart.
  struct Layout {
    const char* background;
    int extra;  // added to the background's width and height
    platform::Point stamp;
    bool stampUnderLabels;
    platform::Point close, copy;
    bool cancel;  // the prop receipt's cancel button at (200, 378)
    bool roundCorners;
  };

  // `owner`: the window that is disabled while the receipt runs (may be null).
  explicit CGiveRecodeDlg(platform::Window* owner);
  ~CGiveRecodeDlg() override;

  // Before DoModal: the skin folder and the receipt.
  void SetReceipt(const std::string& skinFolder, const GiveReceipt& receipt);
  // The prop's name from the catalogue (the prop receipt shows it).
  void SetPropName(const std::string& name) { propName_ = name; }
  // The folder a copy is saved to: the player's "cutpath" setting.
  void SetCutPath(const std::string& folder) { cutPath_ = folder; }
  // Creates the dialog (sized to its background, centred on the screen) and runs it; the id
  // of the button that ended it, -1 when it could not run.
  int DoModal();
  void OnBtnClick(int id) override;

  const std::vector<controls::EditPrompt>& Labels() const { return labels_; }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }
  // The file the copy wrote; empty before a copy and when nothing could be written.
  const std::string& SavedPath() const { return savedPath_; }

 protected:
  CGiveRecodeDlg(platform::Window* owner, const Layout& layout);
  virtual std::vector<controls::EditPrompt> MakeLabels() const;

  const GiveReceipt& Receipt() const { return receipt_; }

  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnReloadSkin() override;
  void OnOk() override {}
  void OnCancel() override { OnBtnClick(kReceiptClose); }

 private:
  bool Create();
  void SaveCopy();
  void DrawStamp(platform::DeviceContext& dc);
  void DrawLabels(platform::DeviceContext& dc);

  platform::Window* owner_;
  const Layout& layout_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  GiveReceipt receipt_;
  std::string propName_;
  std::string cutPath_;
  std::vector<controls::EditPrompt> labels_;
  std::string savedPath_;
};

class CGoldGiveRecodeDlg : public CGiveRecodeDlg {
 public:
  explicit CGoldGiveRecodeDlg(platform::Window* owner);

 protected:
  std::vector<controls::EditPrompt> MakeLabels() const override;
};

}  // namespace lobby
