/*
 * Keeps four styled text lines and paints those that have text. Init loads the skin's style and
 * empties the lines, and the setters funnel through SetLine. Changes only mark an area for
 * repaint; OnPaintContent draws from lines_ later.
 */
#include "lobby/matches/match_wnd.h"

#include "utility/draw/draw.h"
#include "utility/draw/font_spec.h"
#include "utility/files/ini_profile.h"

namespace lobby {

namespace {

constexpr char kSection[] = "matchwnd";
// Indexed by Line, so the order must follow the enum, title first.
constexpr platform::Rect kLineRects[CMatchWnd::kLineCount] = {
    {15, 8, 230, 28}, {15, 30, 230, 50}, {15, 50, 230, 70}, {15, 70, 230, 90}};

}  // namespace

CMatchWnd::~CMatchWnd() {
  // Destroyed here while lines_ and this class's overrides still exist; they are gone once the
  // base destructor runs.
  Destroy();
}

bool CMatchWnd::Create(platform::Window* parent) {
  parent_ = parent;
  CreateParams params;
  params.parent = parent;
  params.id = kId;
  params.className = "CMatchWnd";
  return Window::Create(params);
}

void CMatchWnd::Init(const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  // Plain concatenation: skinFolder has to end with a separator.
  const std::string config = skinFolder + "config.ini";
  background_ = IniGetColor(kSection, "bkgcolor", config);
  SetFillColor(background_);
  const platform::Font titleFont =
      Utility::CreateFontFromSpec(IniGetString(kSection, "titlefont", config));
  const platform::Font textFont =
      Utility::CreateFontFromSpec(IniGetString(kSection, "textfont", config));
  const platform::ColorRef titleColour = IniGetColor(kSection, "titlecolor", config);
  const platform::ColorRef textColour = IniGetColor(kSection, "textcolor", config);
  for (int line = 0; line < kLineCount; ++line) {
    controls::EditPrompt& l = lines_[line];
    const bool title = line == kTitleLine;
    l.text.clear();
    l.font = title ? titleFont : textFont;
    l.color = title ? titleColour : textColour;
    l.format = title ? platform::kTextCenter : platform::kTextLeft;
    l.rect = kLineRects[line];
  }
  if (IsCreated())
    InvalidateAll();
}

void CMatchWnd::SetLine(Line line, const std::string& text) {
  lines_[line].text = text;
  // Before the window exists the text is only stored, and a later paint picks it up.
  if (IsCreated())
    Invalidate(lines_[line].rect, false);
}

void CMatchWnd::OnPaintContent(platform::DeviceContext& dc) {
  for (const controls::EditPrompt& line : lines_) {
    if (!line.text.empty())
      Utility::DrawTextInRect(dc, line.font, line.rect, line.format, line.text, line.color);
  }
}

}  // namespace lobby
