// A prop host that records what the shop, the bag and the prop dialogs ask of the main
// window, with a small catalogue and a wallet the test sets.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lobby/shop/prop_host.h"
#include "platform/ui/window.h"

namespace lobby_test {

class FakePropHost : public lobby::IPropHost {
 public:
  std::map<int32_t, lobby::PropInfo> props{
      {22, {22, 0, "喇叭", "在房间中发送喇叭消息", "全服广播"}},
      {1200, {1200, 0, "金壶", "出售换取金币", "价值100万金币"}},
      {1201, {1201, 0, "银壶", "出售换取金币", "价值1万金币"}},
      {1202, {1202, 0, "铜壶", "出售换取金币", "价值1万金币"}},
      {5, {5, 0, "记分卡", "清零负分", "负分清零"}},
      {7, {7, 1, "会员卡", "开通会员", "会员特权"}},
  };
  bool specialItems = false;
  int32_t ownId = 20001;
  int32_t gold = 0, goldBars = 0;
  bool inRoom = false;
  bool red = false;
  bool small = false;
  platform::Window* main = nullptr;

  std::vector<std::pair<int32_t, std::string>> boxes;  // face, text
  std::vector<std::pair<int32_t, int32_t>> used;       // prop, count
  std::vector<std::pair<int32_t, int16_t>> bought;     // goods, count
  struct Gift {
    int32_t prop, count, receiver;
    bool operator==(const Gift&) const = default;
  };
  std::vector<Gift> given;
  std::vector<int32_t> forwarded;  // the game prop's counts handed to the game windows
  std::vector<platform::Rect> bagShownOver;
  int roomShown = 0;

  lobby::PropInfo GetPropInfo(int32_t id) const override {
    auto it = props.find(id);
    return it == props.end() ? lobby::PropInfo{} : it->second;
  }
  bool SpecialItems() const override { return specialItems; }
  int32_t OwnUserId() const override { return ownId; }
  int32_t Gold() const override { return gold; }
  int32_t GoldBars() const override { return goldBars; }
  bool IsInRoom() const override { return inRoom; }
  bool RedSkin() const override { return red; }
  bool SmallLayout() const override { return small; }
  platform::Window* MainWindow() override { return main; }
  void ShowMsgBox(int32_t face, const std::string& text) override {
    boxes.emplace_back(face, text);
  }
  void UseProp(int32_t prop, int32_t count) override { used.emplace_back(prop, count); }
  void RequestBuyItem(int32_t goods, int16_t count) override { bought.emplace_back(goods, count); }
  void RequestGiveProp(int32_t prop, int32_t count, int32_t receiver) override {
    given.push_back({prop, count, receiver});
  }
  void ShowBagOver(const platform::Rect& r) override { bagShownOver.push_back(r); }
  void ShowRoomWindow() override { ++roomShown; }
};

}  // namespace lobby_test
