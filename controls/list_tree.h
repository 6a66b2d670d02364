// The tree of the game list and the match list: named groups that open and close, holding
// rows (and further groups), addressed by paths of names. Top-level rows are a list; each
// group's direct rows are a list kept under the group's id. Ids come from a counter that is
// never reset.
//
// A Row type provides: int id; std::string text; bool expanded; platform::Rect rect;
// bool IsGroup() const.
//
// User-interface thread only (owned by a view).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace controls {

template <class Row>
class ListTree {
 public:
  using List = std::vector<Row>;
  using Path = std::vector<std::string>;
  // Where an addition went.
  enum class Added { kNothing, kTop, kInside };
  // Rows a tree holds at most: the servers' lists are bounded by what a view can show.
  static constexpr size_t kMaxRows = 4096;

  const List& Top() const { return top_; }
  List& Top() { return top_; }
  // The direct rows of a group, or null.
  const List* Children(int id) const {
    auto it = children_.find(id);
    return it == children_.end() ? nullptr : &it->second;
  }
  List* Children(int id) {
    auto it = children_.find(id);
    return it == children_.end() ? nullptr : &it->second;
  }
  size_t Size() const { return size_; }

  // The id of the row a path names, or -1. Each name is looked for in the current list; the
  // next one in the named row's children, or in the same list when the row has none.
  int FindPath(const Path& path) const {
    const List* list = &top_;
    int id = -1;
    for (const std::string& name : path) {
      const Row* found = nullptr;
      for (const Row& row : *list)
        if (row.text == name) {
          found = &row;
          break;
        }
      if (!found)
        return -1;
      id = found->id;
      if (const List* inside = Children(id))
        list = inside;
    }
    return id;
  }

  // Adds `row` (its id and text are set here) where the path says: one name adds at the
  // top, more names inside the group the leading names find. Nothing for an empty path or
  // name, a path that already names a row, an unknown enclosing path, a duplicate text or a
  // full tree.
  Added Add(const Path& path, Row row) {
    if (path.empty() || size_ >= kMaxRows)
      return Added::kNothing;
    for (const std::string& name : path)
      if (name.empty())
        return Added::kNothing;
    if (FindPath(path) != -1)
      return Added::kNothing;
    row.text = path.back();
    if (path.size() == 1) {
      row.id = nextId_++;
      top_.push_back(std::move(row));
      ++size_;
      return Added::kTop;
    }
    const int parent = FindPath(Path(path.begin(), path.end() - 1));
    if (parent == -1)
      return Added::kNothing;
    List& list = children_[parent];
    for (const Row& r : list)
      if (r.text == row.text)
        return Added::kNothing;
    row.id = nextId_++;
    list.push_back(std::move(row));
    ++size_;
    return Added::kInside;
  }

  // The first row, in search order (a row, then all of its children, then the next row),
  // that `match` accepts; null when none does. `holder` gets the list that holds it and
  // `parentId` the id of the group owning that list (-1 at the top).
  Row* Find(const std::function<bool(const Row&)>& match, List** holder = nullptr,
            int* parentId = nullptr) {
    return FindIn(top_, -1, match, holder, parentId);
  }
  Row* FindGroup(int id) {
    return Find([id](const Row& r) { return r.IsGroup() && r.id == id; });
  }

  // Removes the first row that `match` accepts, with the lists below it. False when none.
  bool Remove(const std::function<bool(const Row&)>& match) {
    List* holder = nullptr;
    Row* row = Find(match, &holder);
    if (!row)
      return false;
    const int id = row->id;
    holder->erase(holder->begin() + (row - holder->data()));
    --size_;
    DropChildren(id);
    return true;
  }

  void Clear() {
    top_.clear();
    children_.clear();
    size_ = 0;
  }

  // Lays the shown rows out (top rows, and the rows of expanded groups after them, indented):
  // each gets (x, y, width, y + rowHeight); `visit` sees each row with its display index.
  // Returns the number of shown rows.
  int Layout(int width, int rowHeight, int indent,
             const std::function<void(Row&, int)>& visit = nullptr) {
    int y = 0;
    int index = 0;
    LayoutList(top_, 0, width, rowHeight, indent, y, index, visit);
    return index;
  }

  // The shown row whose rectangle holds a content point (right and bottom edges excluded):
  // rows in order, the rows of an expanded group after the group.
  Row* Hit(platform::Point p) { return HitIn(top_, p); }

 private:
  Row* FindIn(List& list, int parentId, const std::function<bool(const Row&)>& match, List** holder,
              int* parentOut) {
    for (Row& row : list) {
      if (match(row)) {
        if (holder)
          *holder = &list;
        if (parentOut)
          *parentOut = parentId;
        return &row;
      }
      auto it = children_.find(row.id);
      if (it != children_.end())
        if (Row* found = FindIn(it->second, row.id, match, holder, parentOut))
          return found;
    }
    return nullptr;
  }

  void DropChildren(int id) {
    auto it = children_.find(id);
    if (it == children_.end())
      return;
    List rows = std::move(it->second);
    children_.erase(it);
    size_ -= rows.size();
    for (const Row& r : rows)
      DropChildren(r.id);
  }

  void LayoutList(List& list, int x, int width, int rowHeight, int indent, int& y, int& index,
                  const std::function<void(Row&, int)>& visit) {
    for (Row& row : list) {
      row.rect = {x, y, width, y + rowHeight};
      if (visit)
        visit(row, index);
      y += rowHeight;
      ++index;
      if (row.IsGroup() && row.expanded) {
        auto it = children_.find(row.id);
        if (it != children_.end())
          LayoutList(it->second, x + indent, width, rowHeight, indent, y, index, visit);
      }
    }
  }

  Row* HitIn(List& list, platform::Point p) {
    for (Row& row : list) {
      if (row.rect.Contains(p))
        return &row;
      if (row.IsGroup() && row.expanded) {
        auto it = children_.find(row.id);
        if (it != children_.end())
          if (Row* found = HitIn(it->second, p))
            return found;
      }
    }
    return nullptr;
  }

  List top_;
  std::map<int, List> children_;
  int nextId_ = 0;
  size_t size_ = 0;
};

}  // namespace controls
