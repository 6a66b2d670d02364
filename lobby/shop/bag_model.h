// The player's props as the lobby keeps them, whether or not the bag window exists: the
// counts, the order they are listed in, their expiry texts, and how many props the bag's
// page label counted when it was last refreshed. The core owns one; the handlers and the
// requests reach it through the bag port (IBagView), the game windows, the horn dialog and
// the wheel read it there. The bag window, made when it is first shown, draws from it and
// listens for its changes.
//
// User-interface thread only (asserted in debug builds).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lobby/shop/bag_props.h"
#include "lobby/shop/bag_view.h"
#include "platform/ui/thread_check.h"

namespace lobby {

// What the bag window does with the model's changes.
class IBagListener {
 public:
  virtual ~IBagListener() = default;
  // A count or the list changed: the cells are repainted.
  virtual void OnPropsChanged() = 0;
  // The page label is rewritten from the props the model now lists.
  virtual void OnPageTextRefreshed() = 0;
};

class BagModel : public IBagView {
 public:
  // Whether the special props (1202, 1206) are kept: the configuration's switch, read at each
  // change because the configuration arrives after the model is made.
  using SpecialItemsSwitch = std::function<bool()>;
  // Hands the game prop's (22) new count to the open game windows.
  using GamePropSink = std::function<void(int32_t count)>;

  BagModel(SpecialItemsSwitch specialItems, GamePropSink gameProp);
  BagModel(const BagModel&) = delete;
  BagModel& operator=(const BagModel&) = delete;

  // One window listens at a time; Detach forgets it only while it is the one listening.
  void Attach(IBagListener* listener);
  void Detach(IBagListener* listener);
  const IBagListener* Listener() const { return listener_; }

  // ---- IBagView ----
  int32_t PropCount(int32_t propId) override;
  void SetPropCount(int32_t propId, int32_t count) override;
  void AddProp(int32_t propId, int32_t count) override;
  void SubProp(int32_t propId, int32_t count) override;
  void SetExpiry(int32_t propId, const std::string& text) override;
  void RefreshPageText() override;

  // The server's prop list entry: expiry in seconds since 1970 (0: none). It refreshes the
  // page label and hands the game prop on.
  void SetPropEntry(int32_t propId, int32_t count, int64_t expiry);

  const BagProps& Props() const;
  // The number of listed props when the page label was last refreshed; none before the
  // first refresh (the label then reads "1/1").
  std::optional<int> LabelledItems() const;

 private:
  void UseSwitch();
  void ForwardGameProp();
  void Changed();

  SpecialItemsSwitch specialItems_;
  GamePropSink gameProp_;
  BagProps props_{false};
  std::optional<int> labelledItems_;
  IBagListener* listener_ = nullptr;
  platform::UiThreadAffinity ui_;
};

}  // namespace lobby
