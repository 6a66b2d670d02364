// What the room's server messages need of the room window's table view: its 2-D table
// model, redraws and the stake list. A missing view gives a null model and the handlers
// skip what needs it.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace lobby {

class CTableModel;

class ITablesView {
 public:
  virtual ~ITablesView() = default;
  // The 2-D view's tables, null while the view does not exist.
  virtual CTableModel* TableModel() = 0;
  // Draws one table again.
  virtual void RedrawTable(int32_t table) = 0;
  // Lays out and draws every table again at the next paint.
  virtual void Relayout() = 0;
  // Replaces the stake list's items by one per level (ascending); selects the first and
  // shows the list, or hides it when there is none.
  virtual void SetStakeLevels(const std::vector<int32_t>& levels) = 0;
};

}  // namespace lobby
