// The task window around the task list: its background, the four tab buttons with their
// count badges, the list's rows by task type and its buttons by task state.
#include <string>
#include <vector>

#include "skin/gen/families.h"
#include "skin/gen/shapes.h"

namespace skin_gen {
namespace {

// The task rows: one per task type, one below the other, each a panel with a coloured edge.
void DrawTaskRows(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int r = 0; r < row.rows; ++r) {
    const Rect cell = Rect::FromXYWH(0, r * row.cellHeight, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-2, -2), 8, kWhite, s.line);
    dc.FillRect(Rect{cell.left + 2, cell.top + 8, cell.left + 8, cell.bottom - 8},
                kListColors[r % 4]);
    // A badge where the row's kind shows, left of the name.
    Rounded(dc, Rect::FromXYWH(cell.left + 20, cell.top + 14, 72, 72), 12, kListColors[r % 4],
            kListColors[r % 4]);
    const std::vector<std::string> labels = Labels(row);
    if (size_t(r) < labels.size())
      CentredText(dc, labels[size_t(r)], Rect::FromXYWH(cell.left + 20, cell.top + 14, 72, 72),
                  kWhite, LabelFont(18, true));
  }
}

// The panel ends 5 rows below its list (which ends at y 515): at the content panels' place
// of the small layout it ends with the content area.
#define TASK_SKIN(root, scheme)                                                 \
  {root "task/bkg.png", 550, 520, "任务", scheme, DrawPanel},                   \
      {root "task/btn_all.png", 110, 34, "全部", scheme, DrawTabButton4, 4},    \
      {root "task/btn_wait.png", 110, 34, "可接", scheme, DrawTabButton4, 4},   \
      {root "task/btn_got.png", 110, 34, "已接", scheme, DrawTabButton4, 4},    \
      {root "task/btn_finish.png", 110, 34, "完成", scheme, DrawTabButton4, 4}, \
      {root "task/allnumbkg.png", 18, 14, "", scheme, DrawBadges, 1},           \
      {root "task/waitnumbkg.png", 18, 14, "", scheme, DrawBadges, 1},          \
      {root "task/gotnumbkg.png", 18, 14, "", scheme, DrawBadges, 1}, {         \
    root "task/finishnumbkg.png", 18, 14, "", scheme, DrawBadges, 1             \
  }

const Row kPictures[] = {
    // The task list: rows by task type, buttons by task state.
    {"resource/task/type.png", 500, 110, "日常|限时|成就", &kBlue, DrawTaskRows, 1, 3},
    {"resource/task/btn.png", 72, 28, "接受|进行中|已完成|已领取|领奖", &kBlue, DrawButtonGrid, 4,
     5},
    TASK_SKIN("resource/", &kBlue),
    TASK_SKIN("res/", &kRed),
    {"res/task/type.png", 500, 110, "日常|限时|成就", &kRed, DrawTaskRows, 1, 3},
    {"res/task/btn.png", 72, 28, "接受|进行中|已完成|已领取|领奖", &kRed, DrawButtonGrid, 4, 5},
};
#undef TASK_SKIN

}  // namespace

Family TaskSkin() {
  return {"tasks", kPictures, {}};
}

}  // namespace skin_gen
