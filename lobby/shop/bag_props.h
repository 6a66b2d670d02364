// The props the player holds, as the bag keeps them: the ids in the order they first
// arrived (the order the bag shows them in), a count per id and the expiry text of the props
// that run out. An id keeps its count entry after it left the list. The special props 1202
// and 1206 are ignored by the adding operations while the special-items switch is off.
//
// Any thread, one at a time (the bag uses it on the user-interface thread).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lobby {

class BagProps {
 public:
  explicit BagProps(bool specialItems) : specialItems_(specialItems) {}

  // The special-items switch as the configuration now gives it.
  void SetSpecialItems(bool on) { specialItems_ = on; }

  // Each returns false when it did nothing (a special prop with the switch off).
  // Adds `count` to the prop's entry (made when absent) and lists it when new.
  bool AddProp(int32_t id, int32_t count);
  // The entry becomes `count`; the prop is listed when new (a count of 0 too).
  bool SetPropCount(int32_t id, int32_t count);
  // The server's prop list entry: records the expiry (seconds since 1970) when not 0 and
  // sets the count when it is above 0.
  bool SetPropEntry(int32_t id, int32_t count, int64_t expiry);
  // Takes `count` away; at 0 the prop leaves the list. An unlisted prop, a prop without
  // an entry and a count above the one held change nothing and are logged. True when the
  // count changed.
  bool SubProp(int32_t id, int32_t count);

  int32_t GetPropCount(int32_t id) const;
  const std::vector<int32_t>& Ids() const { return ids_; }
  // "YYYY-MM-DD hh:mm:ss" local time; empty for a prop that does not run out.
  std::string Validity(int32_t id) const;
  void SetValidity(int32_t id, const std::string& text) { validity_[id] = text; }
  bool Filtered(int32_t id) const;

 private:
  void List(int32_t id);

  bool specialItems_;
  std::vector<int32_t> ids_;
  std::map<int32_t, int32_t> counts_;
  std::map<int32_t, std::string> validity_;
};

}  // namespace lobby
