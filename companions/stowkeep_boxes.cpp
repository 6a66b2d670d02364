// The save manager's boxes and menus: the desktop-look question box and popup menu of the
// controls, over the main window.
#include <set>

#include "companions/stowkeep_layout.h"
#include "companions/stowkeep_prompts.h"
#include "controls/popup_menu.h"
#include "controls/question_box.h"

namespace companions {

namespace {

class CStowkeepBoxes : public IStowkeepPrompts {
 public:
  explicit CStowkeepBoxes(platform::Window& owner) : owner_(owner) {}

  void ShowMessage(const std::string& text) override {
    controls::CQuestionBox::Ask(&owner_, layout::kTitle, text, controls::QuestionButtons::kOk,
                                controls::QuestionIcon::kNone);
  }

  bool AskYesNo(const std::string& text) override {
    return controls::CQuestionBox::Ask(&owner_, layout::kTitle, text,
                                       controls::QuestionButtons::kYesNo,
                                       controls::QuestionIcon::kWarning) == controls::kAnswerYes;
  }

  int TrackMenu(const std::vector<MenuEntry>& entries, platform::Point screen, bool alignRight,
                bool alignBottom) override {
    if (entries.empty())
      return 0;
    std::vector<controls::PopupMenuItem> items;
    for (const MenuEntry& e : entries)
      items.push_back({e.text, uint32_t(e.command)});
    controls::CPopupMenu menu(std::move(items));
    // A menu's first entry ("打开") is its default from the second time it shows on.
    if (!shown_.insert(entries.front().command).second)
      menu.SetDefaultItem(0);
    return int(
        menu.Track(&owner_, screen,
                   (alignRight ? controls::kMenuRightAlign : controls::kMenuLeftAlign) |
                       (alignBottom ? controls::kMenuBottomAlign : controls::kMenuTopAlign)));
  }

 private:
  platform::Window& owner_;
  std::set<int> shown_;
};

}  // namespace

std::unique_ptr<IStowkeepPrompts> MakeStowkeepBoxes(platform::Window& owner) {
  return std::make_unique<CStowkeepBoxes>(owner);
}

}  // namespace companions
