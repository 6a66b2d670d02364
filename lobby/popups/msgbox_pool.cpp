/*
 * Chooses a pool slot for each message and passes the message on to the box in it. ShowMsgBox
 * gives ChooseBox plain pointers to the slots and the last index used; the choice itself changes
 * nothing, and lastUsed_ moves on only when a box was found.
 */
#include "lobby/popups/msgbox_pool.h"

namespace lobby {

namespace {
bool Shows(const CMsgbox* box) {
  return box && box->IsShown();
}
bool Free(const CMsgbox* box) {
  return box && !box->IsShown();
}
}  // namespace

int CMsgBoxPool::ChooseBox(const std::vector<const CMsgbox*>& boxes, int lastUsed) {
  const int n = int(boxes.size());
  if (n == 0)
    return -1;
  int visible = -1;
  // Scanning from the end finds the highest shown slot. With four boxes and slots 0 and 2 shown,
  // slot 3 is tried first, then 1.
  for (int i = n - 1; i >= 0; --i)
    if (Shows(boxes[size_t(i)])) {
      visible = i;
      break;
    }
  if (visible < 0)
    return boxes[0] ? 0 : -1;
  for (int i = visible + 1; i < n; ++i)
    if (Free(boxes[size_t(i)]))
      return i;
  for (int i = 0; i < visible; ++i)
    if (Free(boxes[size_t(i)]))
      return i;
  // Here each filled slot is showing, so their boxes are reused in turn: with three slots and
  // lastUsed 2, (2 + 1) % 3 gives slot 0.
  const int next = (lastUsed + 1) % n;
  return boxes[size_t(next)] ? next : -1;
}

int CMsgBoxPool::ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                            const std::string& text, int32_t value, const std::string& text1,
                            const std::string& text2) {
  std::vector<const CMsgbox*> boxes;
  for (const auto& b : boxes_)
    boxes.push_back(b.get());
  const int chosen = ChooseBox(boxes, lastUsed_);
  if (chosen < 0)
    return -1;
  lastUsed_ = chosen;
  MsgBoxContent content;
  content.request = MsgBoxRequest{kind, param, value, text1, text2};
  content.face = face;
  content.buttons = buttons;
  content.text = text;
  boxes_[size_t(chosen)]->ShowMsg(content);
  return chosen;
}

void CMsgBoxPool::ReloadSkin(const std::string& skinFolder) {
  for (auto& b : boxes_)
    if (b)
      b->ReloadSkin(skinFolder);
}

}  // namespace lobby
