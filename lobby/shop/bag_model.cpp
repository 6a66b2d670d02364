/*
 * Passes prop changes to BagProps and tells the attached window, if there is one, to repaint or
 * relabel. The special-item switch is read again before props are added or set, so a changed
 * configuration takes effect at the next such call. The count of prop 22 also goes to the sink
 * after AddProp, SubProp and SetPropEntry, but not after SetPropCount.
 */
#include "lobby/shop/bag_model.h"

#include <algorithm>
#include <utility>

namespace lobby {

namespace {

constexpr int32_t kGameProp = 22;

}  // namespace

BagModel::BagModel(SpecialItemsSwitch specialItems, GamePropSink gameProp)
    : specialItems_(std::move(specialItems)), gameProp_(std::move(gameProp)) {}

void BagModel::Attach(IBagListener* listener) {
  ui_.Assert();
  listener_ = listener;
}

void BagModel::Detach(IBagListener* listener) {
  ui_.Assert();
  if (listener_ == listener)
    listener_ = nullptr;
}

void BagModel::UseSwitch() {
  // An empty switch counts as off; calling an empty std::function would throw.
  props_.SetSpecialItems(specialItems_ && specialItems_());
}

void BagModel::ForwardGameProp() {
  if (gameProp_)
    gameProp_(props_.GetPropCount(kGameProp));
}

void BagModel::Changed() {
  if (listener_)
    listener_->OnPropsChanged();
}

int32_t BagModel::PropCount(int32_t propId) {
  ui_.Assert();
  return props_.GetPropCount(propId);
}

void BagModel::SetPropCount(int32_t propId, int32_t count) {
  ui_.Assert();
  UseSwitch();
  if (props_.SetPropCount(propId, count))
    Changed();
}

void BagModel::AddProp(int32_t propId, int32_t count) {
  ui_.Assert();
  UseSwitch();
  if (!props_.AddProp(propId, count))
    return;
  if (propId == kGameProp)
    ForwardGameProp();
  Changed();
}

void BagModel::SubProp(int32_t propId, int32_t count) {
  ui_.Assert();
  // A prop that is not listed is only logged; a listed game prop's count is handed on even
  // when the subtraction was refused.
  const std::vector<int32_t>& ids = props_.Ids();
  // This must be found out before the subtraction: taking the last one removes the id from the
  // list that `ids` refers to.
  const bool listed = std::find(ids.begin(), ids.end(), propId) != ids.end();
  props_.SubProp(propId, count);
  if (listed && propId == kGameProp)
    ForwardGameProp();
  Changed();
}

void BagModel::SetExpiry(int32_t propId, const std::string& text) {
  ui_.Assert();
  UseSwitch();
  if (!props_.Filtered(propId))
    props_.SetValidity(propId, text);
}

void BagModel::RefreshPageText() {
  ui_.Assert();
  labelledItems_ = int(props_.Ids().size());
  if (listener_)
    listener_->OnPageTextRefreshed();
}

void BagModel::SetPropEntry(int32_t propId, int32_t count, int64_t expiry) {
  ui_.Assert();
  UseSwitch();
  // An entry with a count of 0 is accepted too, so the window is told and the label refreshed
  // although the list has not changed.
  if (!props_.SetPropEntry(propId, count, expiry))
    return;
  Changed();
  RefreshPageText();
  if (propId == kGameProp)
    ForwardGameProp();
}

const BagProps& BagModel::Props() const {
  ui_.Assert();
  return props_;
}

std::optional<int> BagModel::LabelledItems() const {
  ui_.Assert();
  return labelledItems_;
}

}  // namespace lobby
