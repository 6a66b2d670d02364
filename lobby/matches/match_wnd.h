// The match panel of a match's game window: four lines about the match's progress (a
// centred title and three text lines) inside the game window's chat panel, written from the
// game server's match steps. Colours and fonts come from the chat panel's skin folder,
// "config.ini" section [matchwnd]: "bkgcolor", "titlefont", "titlecolor", "textfont",
// "textcolor"; a missing key gives black and the device context's font.
//
// User-interface thread only.
#pragma once

#include <array>
#include <string>

#include "controls/edit_prompt.h"
#include "controls/skin_window.h"

namespace lobby {

class CMatchWnd : public controls::CSkinWnd {
 public:
  static constexpr int kId = 1097;
  enum Line { kTitleLine, kSecondLine, kThirdLine, kFourthLine, kLineCount };

  CMatchWnd() = default;
  ~CMatchWnd() override;

  // The hidden child `kId` of `parent` with an empty rectangle: the parent places and shows it.
  bool Create(platform::Window* parent);
  // Takes the skin folder's colours and fonts; every line empty.
  void Init(const std::string& skinFolder);

  void SetTitle(const std::string& text) { SetLine(kTitleLine, text); }
  void SetSecondLine(const std::string& text) { SetLine(kSecondLine, text); }
  void SetThirdLine(const std::string& text) { SetLine(kThirdLine, text); }
  void SetFourthLine(const std::string& text) { SetLine(kFourthLine, text); }

  const controls::EditPrompt& LineAt(Line line) const { return lines_[line]; }
  platform::ColorRef BackgroundColor() const { return background_; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;

 private:
  void SetLine(Line line, const std::string& text);

  platform::Window* parent_ = nullptr;
  platform::ColorRef background_ = 0;
  std::array<controls::EditPrompt, kLineCount> lines_;
};

}  // namespace lobby
