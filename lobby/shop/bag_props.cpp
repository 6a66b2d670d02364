/*
 * Keeps the order of the listed ids, their counts and their expiry texts apart. An id is listed
 * when it is added or set, and leaves the list when SubProp brings it to 0, while its count entry
 * and expiry text remain.
 */
#include "lobby/shop/bag_props.h"

#include <algorithm>

#include "base/log_thread.h"
#include "lobby/shop/prop_host.h"
#include "utility/text/time_format.h"

namespace lobby {

using Base::CLogThread;

bool BagProps::Filtered(int32_t id) const {
  return IsSpecialItem(id) && !specialItems_;
}

void BagProps::List(int32_t id) {
  // Keeps each id in the list once; a new one goes to the end.
  if (std::find(ids_.begin(), ids_.end(), id) == ids_.end())
    ids_.push_back(id);
}

bool BagProps::AddProp(int32_t id, int32_t count) {
  if (Filtered(id))
    return false;
  List(id);
  // A missing count starts at 0, as the map creates it.
  counts_[id] += count;
  return true;
}

bool BagProps::SetPropCount(int32_t id, int32_t count) {
  if (Filtered(id))
    return false;
  List(id);
  counts_[id] = count;
  return true;
}

bool BagProps::SetPropEntry(int32_t id, int32_t count, int64_t expiry) {
  if (Filtered(id))
    return false;
  // An expiry of 0 leaves an earlier text in place, and a count of 0 or less leaves list and count
  // untouched.
  if (expiry != 0)
    validity_[id] = FormatDateTime(expiry);
  if (count > 0)
    SetPropCount(id, count);
  return true;
}

bool BagProps::SubProp(int32_t id, int32_t count) {
  const auto listed = std::find(ids_.begin(), ids_.end(), id);
  if (listed == ids_.end()) {
    CLogThread::Writef(CLogThread::kError, "CBagDlg::SubProp 没有找到对应的道具 id = %d", id);
    return false;
  }
  const auto entry = counts_.find(id);
  if (entry == counts_.end()) {
    CLogThread::Writef(CLogThread::kError, "CBagDlg::SubProp 没有找到对应的道具数量记录 id = %d",
                       id);
    return false;
  }
  const int32_t held = entry->second;
  // Holding 2 and taking 3 changes nothing; holding 3 and taking 3 leaves 0 and unlists the id.
  if (count > held) {
    CLogThread::Writef(CLogThread::kError,
                       "CBagDlg::SubProp 对应的道具数量不够 id = %d, number = %d, num = %d", id,
                       held, count);
    return false;
  }
  entry->second = held - count;
  if (entry->second == 0)
    ids_.erase(listed);
  return true;
}

int32_t BagProps::GetPropCount(int32_t id) const {
  const auto it = counts_.find(id);
  return it == counts_.end() ? 0 : it->second;
}

std::string BagProps::Validity(int32_t id) const {
  const auto it = validity_.find(id);
  return it == validity_.end() ? std::string() : it->second;
}

}  // namespace lobby
