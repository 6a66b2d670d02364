// The lucky wheel's rules: a picture ("detail.png" of the wheel's folder) with an OK button
// ("btn_ok.png"), run modally over the main window, centred on it. OK and Escape end it;
// Enter does nothing; a press beside the button drags it.
//
// User-interface thread only.
#pragma once

#include <memory>

#include "controls/btn_group.h"
#include "controls/skin_window.h"

namespace lobby {

class CBigWheelDetail : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  static constexpr int kBtnOk = 1001;

  // `parent`: the wheel panel; the dialog centres on its main window and disables it while
  // it runs.
  explicit CBigWheelDetail(platform::Window* parent);
  ~CBigWheelDetail() override;

  // Creates the dialog from the skin folder (SetSkinFolder first); false when it could not.
  bool Create();
  // Creates when needed and runs; kBtnOk when closed, -1 when it could not run.
  int DoModal();
  void OnBtnClick(int id) override;
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }

 protected:
  void OnOk() override {}
  void OnCancel() override { OnBtnClick(kBtnOk); }

 private:
  platform::Window* main_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
};

}  // namespace lobby
