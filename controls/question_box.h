// The desktop's plain message box: a caption, an optional warning icon, a text and either
// Yes and No or one OK button. Ask runs it modally on the caller's stack (its owner disabled
// meanwhile) and returns the answer. Y and N (or Enter for the first button), Escape, the
// close of the window and the window's destruction answer No (or OK for the one-button box),
// so that an unanswered question never counts as a Yes.
//
// The updater's close and cancel questions and the save manager's notices use it.
//
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "controls/skin_window.h"
#include "platform/gfx/font.h"

namespace controls {

// The answers, with the numbers the desktop's own box gives them.
enum QuestionAnswer : int { kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7 };
enum class QuestionButtons { kYesNo, kOk };
enum class QuestionIcon { kNone, kWarning };

class CQuestionBox : public controls::CSkinWnd {
 public:
  static constexpr int kCaptionHeight = 26;
  static constexpr int kButtonWidth = 75;
  static constexpr int kButtonHeight = 24;
  static constexpr int kIconSize = 32;

  CQuestionBox(std::string caption, std::string text, QuestionButtons buttons, QuestionIcon icon);
  ~CQuestionBox() override;

  // Shows the box centred on `owner` (the work area when null or hidden) and returns the
  // answer.
  int Ask(platform::Window* owner);
  // The same in one call.
  static int Ask(platform::Window* owner, const std::string& caption, const std::string& text,
                 QuestionButtons buttons = QuestionButtons::kYesNo,
                 QuestionIcon icon = QuestionIcon::kWarning);

  // What the box shows, for a look from the tests.
  struct Button {
    int answer;
    std::string text;  // GBK
    platform::Rect rect;
  };
  const std::vector<Button>& Buttons() const { return buttons_; }
  const std::string& Text() const { return text_; }
  const platform::Rect& TextRect() const { return textRect_; }
  const platform::Rect& IconRect() const { return iconRect_; }
  bool HasIcon() const { return icon_ == QuestionIcon::kWarning; }
  // The box's size for its text and buttons.
  platform::Size BoxSize() const;

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  bool OnKeyDown(const platform::KeyEvent& e) override;
  void OnOk() override;
  void OnCancel() override;
  void OnClose() override;

 private:
  void Layout();
  int ButtonAt(platform::Point client) const;
  void Answer(int answer);
  int DismissAnswer() const;
  void DrawWarningIcon(platform::DeviceContext& dc) const;

  std::string caption_;
  std::string text_;
  QuestionIcon icon_;
  std::vector<Button> buttons_;
  platform::Font font_;
  platform::Font captionFont_;
  platform::Rect textRect_;
  platform::Rect iconRect_;
  int hot_ = -1;
  int pressed_ = -1;
};

}  // namespace controls
