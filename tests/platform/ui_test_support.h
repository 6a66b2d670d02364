// A window for tests that writes what happens to it into a shared log.
#pragma once

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace platform::testing {

using Log = std::vector<std::string>;

// The form "x,y" without a space is part of the expected log entries, such as "a hover 50,50".
inline std::string PointText(Point p) {
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Each entry is the window's name, a space and the event. Windows that share one log therefore
// also show the order of events between them.
class LogWindow : public Window {
 public:
  // The log is not owned and must outlive the window, which may still write to it while it is
  // being destroyed.
  LogWindow(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

  // Creates a top-level window (or a child of `parent`) and fails the test when it cannot.
  void Make(const Rect& rect, Window* parent = nullptr, bool visible = true, int id = 0) {
    CreateParams p;
    p.parent = parent;
    p.rect = rect;
    p.visible = visible;
    p.id = id;
    ASSERT_TRUE(Create(p));
  }

  HitTest captionBelow = HitTest::kClient;  // set to kCaption to make y < captionHeight a caption
  // Points with y less than this are caption. At 0 that is no point inside the window.
  int captionHeight = 0;
  // The answer OnKeyDown gives; the key is logged either way. `takeWheel` does the same for the
  // wheel.
  bool takeKeys = false;
  bool takeWheel = false;
  Cursor cursorToSet;
  bool setsCursor = false;
  ColorRef paintColor = 0;
  bool paints = false;
  std::vector<Region> paintClips;

  using Window::OnClose;

 protected:
  void Add(const std::string& s) { log_->push_back(name_ + " " + s); }
  void OnMouseMove(const MouseEvent& e) override { Add("move " + PointText(e.point)); }
  void OnLButtonDown(const MouseEvent& e) override { Add("ldown " + PointText(e.point)); }
  void OnLButtonUp(const MouseEvent& e) override { Add("lup " + PointText(e.point)); }
  void OnLButtonDblClk(const MouseEvent& e) override { Add("ldbl " + PointText(e.point)); }
  void OnRButtonDown(const MouseEvent& e) override { Add("rdown " + PointText(e.point)); }
  void OnRButtonUp(const MouseEvent& e) override { Add("rup " + PointText(e.point)); }
  bool OnMouseWheel(const MouseEvent& e, int delta) override {
    Add("wheel " + std::to_string(delta));
    return takeWheel;
  }
  void OnMouseHover(const MouseEvent& e) override { Add("hover " + PointText(e.point)); }
  void OnMouseLeave() override { Add("leave"); }
  // Writes no log entry. The cursor is set only when the answer is true, so by default the window
  // leaves the choice to others.
  bool OnSetCursor(Point) override {
    if (setsCursor)
      SetCursor(cursorToSet);
    return setsCursor;
  }
  HitTest OnHitTest(Point p) override {
    return p.y < captionHeight ? HitTest::kCaption : HitTest::kClient;
  }
  bool OnKeyDown(const KeyEvent& e) override {
    Add("key " + std::to_string(e.key) + (e.repeat ? " repeat" : ""));
    return takeKeys;
  }
  bool OnChar(const std::string& text) override {
    Add("char " + text);
    return true;
  }
  void OnSetFocus(WindowHandle) override { Add("setfocus"); }
  void OnKillFocus(WindowHandle) override { Add("killfocus"); }
  void OnActivate(bool active) override { Add(active ? "activate" : "deactivate"); }
  void OnCaptureLost() override { Add("capturelost"); }
  void OnTimer(uint32_t id) override { Add("timer " + std::to_string(id)); }
  void OnOk() override {
    // Logged before the base class acts, so entries that its handling causes come after "ok".
    // OnCancel keeps the same order.
    Add("ok");
    Window::OnOk();
  }
  void OnCancel() override {
    Add("cancel");
    Window::OnCancel();
  }
  void OnShow(bool shown) override { Add(shown ? "show" : "hide"); }
  void OnDestroy() override { Add("destroy"); }
  bool OnEraseBackground(DeviceContext& dc) override {
    Add("erase");
    return true;
  }
  void OnPaint(DeviceContext& dc) override {
    Add("paint");
    if (paints)
      dc.FillRect(ClientRect(), paintColor);
  }
  // Without a handler the reply is w + l, so a sender can tell that the message arrived: sending 1
  // and 1 gives 2.
  LResult OnMessage(uint32_t id, WParam w, LParam l) override {
    Add("msg " + std::to_string(id) + " " + std::to_string(w) + " " + std::to_string(l));
    if (onMessage)
      return onMessage(id, w, l);
    return LResult(w + l);
  }

 public:
  // When set, its result replaces the default reply. The message is logged before it runs.
  std::function<LResult(uint32_t, WParam, LParam)> onMessage;

 private:
  std::string name_;
  Log* log_;
};

// Keeps only the entries that start with one of the prefixes.
inline Log Only(const Log& log, std::initializer_list<std::string> prefixes) {
  Log out;
  for (const auto& entry : log)
    for (const auto& prefix : prefixes)
      if (entry.rfind(prefix, 0) == 0) {
        out.push_back(entry);
        // An entry that matches several prefixes is kept once. The log's order is kept too.
        break;
      }
  return out;
}

// Per-test set-up: a fresh desktop state and no quit left over.
class UiTest : public ::testing::Test {
 protected:
  // Input state and the quit request are shared between tests, so both are cleared before each
  // one. The screen is given a fixed size for the same reason.
  void SetUp() override {
    Input::Reset();
    MessageQueue::Current().ClearQuit();
    SetScreen({1920, 1080}, {0, 0, 1920, 1040});
  }
  void TearDown() override {
    // Delivers what the test left pending so that it does not reach the next one. The quit is
    // cleared last, as the pump may bring one up.
    MessageQueue::Current().PumpPending();
    MessageQueue::Current().ClearQuit();
  }
  size_t Pump() { return MessageQueue::Current().PumpPending(); }
  // Lives in the base fixture, so it outlasts windows that are members of a derived fixture or
  // locals of a test body.
  Log log;
};

}  // namespace platform::testing
