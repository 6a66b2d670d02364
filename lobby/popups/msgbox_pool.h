// The main window's pool of modeless message boxes and the one way every message reaches
// the player: ShowMsgBox picks a box (the first hidden one after the last visible one,
// wrapping, else the box after the last used), hands it the request and the content, and
// the box shows itself. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lobby/popups/msgbox.h"

namespace lobby {

class CMsgBoxPool {
 public:
  std::vector<std::unique_ptr<CMsgbox>>& Boxes() { return boxes_; }
  const std::vector<std::unique_ptr<CMsgbox>>& Boxes() const { return boxes_; }
  int LastUsed() const { return lastUsed_; }

  // The index of the box the next message goes to, or -1 for none (an empty pool or an
  // empty slot). `visible` tells, per slot, whether the box shows; an empty slot is null.
  static int ChooseBox(const std::vector<const CMsgbox*>& boxes, int lastUsed);

  // Shows a message in the chosen box (kind 3 with parameter 0 is the plain notice).
  // Returns the index used, -1 when nothing could be chosen.
  int ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                 const std::string& text, int32_t value = 0, const std::string& text1 = {},
                 const std::string& text2 = {});

  // Every box takes the new skin folder.
  void ReloadSkin(const std::string& skinFolder);
  void Clear() {
    boxes_.clear();
    lastUsed_ = 0;
  }

 private:
  std::vector<std::unique_ptr<CMsgbox>> boxes_;
  int lastUsed_ = 0;
};

}  // namespace lobby
