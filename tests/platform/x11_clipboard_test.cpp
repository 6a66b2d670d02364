// The clipboard under Xvfb: what the programs copy, text or picture, can be pasted in
// another program of the display (xclip reads the CLIPBOARD selection as a second client; a
// large picture comes to it in parts). Skipped when Xvfb or xclip is not installed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/display.h"
#include "x11_clipboard_fixture.h"

// Xlib last (its macros).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace platform;
using x11_test::kXclip;
using x11_test::Paste;

namespace {

class X11ClipboardTest : public x11_test::ClipboardFixture {
 protected:
  X11ClipboardTest() : ClipboardFixture({kXclip}) {}
};

TEST_F(X11ClipboardTest, CopiedTextIsPastedInAnotherProgram) {
  const std::string gbk = "凭证 ABC-123";
  const std::string utf8 = GbkToUtf8(gbk);
  SetClipboardText(gbk);
  Paste paste = PasteElsewhere();
  ASSERT_TRUE(paste.ended);
  EXPECT_EQ(paste.status, 0);
  EXPECT_EQ(paste.text, utf8);

  // Pasted again later: the text stays offered while the program runs.
  paste = PasteElsewhere();
  EXPECT_EQ(paste.text, utf8);

  // What a pasting program asks first; Chinese text has no Latin-1 form, so no STRING.
  paste = PasteElsewhere("TARGETS");
  EXPECT_NE(paste.text.find("UTF8_STRING"), std::string::npos) << paste.text;
  EXPECT_NE(paste.text.find("TARGETS"), std::string::npos) << paste.text;
  EXPECT_EQ(paste.text.find("\nSTRING"), std::string::npos) << paste.text;
  paste = PasteElsewhere("STRING");
  EXPECT_TRUE(paste.ended);
  EXPECT_TRUE(paste.text.empty()) << paste.text;
}

TEST_F(X11ClipboardTest, LatinTextIsOfferedAsStringToo) {
  // "café": é is Latin-1 (0xE9), and GBK too.
  const std::string utf8 = "player1 caf\xC3\xA9";
  SetClipboardText(Utf8ToGbk(utf8));
  Paste paste = PasteElsewhere("TARGETS");
  EXPECT_NE(paste.text.find("\nSTRING"), std::string::npos) << paste.text;
  paste = PasteElsewhere("STRING");
  ASSERT_TRUE(paste.ended);
  EXPECT_EQ(paste.text, "player1 caf\xE9");
  EXPECT_EQ(PasteElsewhere().text, utf8);
}

TEST_F(X11ClipboardTest, EmptiedClipboardOffersNothingAndACopyTakesItBack) {
  SetClipboardText("first");
  EXPECT_EQ(PasteElsewhere().text, "first");
  ClearClipboard();
  Paste paste = PasteElsewhere();
  EXPECT_TRUE(paste.ended);
  EXPECT_TRUE(paste.text.empty()) << paste.text;

  // A picture replaces the text: no text is offered for it.
  SetClipboardText("second");
  EXPECT_EQ(PasteElsewhere().text, "second");
  SetClipboardPicture(Surface(2, 2));
  EXPECT_TRUE(PasteElsewhere().text.empty());

  // Another program copies; a copy of ours takes the clipboard back, the same text too.
  SetClipboardText("third");
  EXPECT_EQ(PasteElsewhere().text, "third");
  ::Display* other = XOpenDisplay(xvfb_.Name().c_str());
  ASSERT_NE(other, nullptr);
  const ::Window mine = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
  XSetSelectionOwner(other, clipboard, mine, CurrentTime);
  XSync(other, False);
  EXPECT_EQ(XGetSelectionOwner(other, clipboard), mine);
  SetClipboardText("third");
  EXPECT_EQ(PasteElsewhere().text, "third");
  EXPECT_NE(XGetSelectionOwner(other, clipboard), mine);
  XCloseDisplay(other);
}

// A picture of `width` x `height` opaque pixels that differ from their neighbours (so that
// the PNG hardly shrinks it).
Surface Noise(int width, int height) {
  Surface picture(width, height);
  uint32_t seed = 2463534242u;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      picture.SetPixel(x, y, 0xFF000000u | (seed & 0xFFFFFF));
    }
  return picture;
}

// A screenshot or a receipt copied as a picture is pasted elsewhere as PNG, decoded to the
// same pixels: a small one in one answer, a screen-sized one in parts (far larger than one
// request of the server's). The text copied before is no longer offered.
TEST_F(X11ClipboardTest, APictureIsPastedElsewhereAsPng) {
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{3, 2}, Case{1024, 728}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    SetClipboardText("earlier copy");
    ASSERT_EQ(PasteElsewhere().text, "earlier copy");
    const Surface picture = Noise(c.width, c.height);
    SetClipboardPicture(picture);

    Paste paste = PasteElsewhere("TARGETS");
    EXPECT_NE(paste.text.find("image/png"), std::string::npos) << paste.text;
    EXPECT_EQ(paste.text.find("UTF8_STRING"), std::string::npos) << paste.text;

    paste = PasteElsewhere("image/png");
    ASSERT_TRUE(paste.ended);
    EXPECT_EQ(paste.status, 0);
    DecodedPicture decoded;
    ASSERT_TRUE(DecodePicture(reinterpret_cast<const uint8_t*>(paste.text.data()),
                              paste.text.size(), &decoded))
        << paste.text.size() << " bytes";
    ASSERT_EQ(decoded.pixels.GetSize(), picture.GetSize());
    int differ = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        differ += decoded.pixels.PixelAt(x, y) != picture.PixelAt(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(PasteElsewhere().text.empty()) << "no text beside the picture";
  }
}

// A copy made on another thread while the program's own thread sleeps in its message loop
// (a worker's answer copied for the player): the display takes the selection without any
// input of its own, and the pasting program is answered.
TEST_F(X11ClipboardTest, ACopyFromAnotherThreadIsOfferedWhileTheLoopSleeps) {
  MessageQueue& ui = MessageQueue::Current();
  const std::string name = xvfb_.Name();
  bool taken = false;
  Paste paste;
  std::thread worker([&] {
    // Copied once the program's thread sleeps: only the copy itself can wake it.
    const auto asleep = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ui.CurrentSleep().blocked && std::chrono::steady_clock::now() < asleep)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SetClipboardText("worker 42");
    ::Display* other = XOpenDisplay(name.c_str());
    if (other) {
      const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (!(taken = XGetSelectionOwner(other, clipboard) != None) &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      XCloseDisplay(other);
    }
    if (taken)
      paste = x11_test::ReadWithXclip(name, "UTF8_STRING");
    ui.PostQuit(0);
  });
  ui.Run();
  worker.join();
  EXPECT_TRUE(taken) << "the sleeping display never took the selection";
  EXPECT_TRUE(paste.ended);
  EXPECT_EQ(paste.text, "worker 42");
}

}  // namespace

// Another client of the display: its server time now, and what the clipboard's owner answers
// to TIMESTAMP while the program's own thread serves the display.
class OtherClient {
 public:
  explicit OtherClient(const std::string& name) : dpy_(XOpenDisplay(name.c_str())) {
    if (!dpy_)
      return;
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy_, win_, PropertyChangeMask);
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    slot_ = XInternAtom(dpy_, "OTHER_SLOT", False);
  }
  ~OtherClient() {
    if (dpy_)
      XCloseDisplay(dpy_);
  }
  bool Connected() const { return dpy_ != nullptr; }
  Time ServerTime() {
    const unsigned char none = 0;
    XChangeProperty(dpy_, win_, slot_, XA_INTEGER, 32, PropModeAppend, &none, 0);
    XSync(dpy_, False);  // the change's event is queued by the round trip's end
    XEvent e;
    return XCheckWindowEvent(dpy_, win_, PropertyChangeMask, &e) ? e.xproperty.time : 0;
  }
  // The owner's TIMESTAMP, or nothing when no answer came within a minute.
  std::optional<unsigned long> OwnersTimestamp(x11::Display& ours) {
    const Atom timestamp = XInternAtom(dpy_, "TIMESTAMP", False);
    XConvertSelection(dpy_, clipboard_, timestamp, slot_, win_, CurrentTime);
    XFlush(dpy_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    XEvent e;
    while (!XCheckTypedWindowEvent(dpy_, win_, SelectionNotify, &e)) {
      if (std::chrono::steady_clock::now() > deadline)
        return std::nullopt;
      MessageQueue::Current().PumpPending();
      ours.SyncNow();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (e.xselection.property == None)
      return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> time;
    if (XGetWindowProperty(dpy_, win_, slot_, 0, 1, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        format == 32 && count == 1)
      time = *reinterpret_cast<unsigned long*>(data);
    if (data)
      XFree(data);
    return time;
  }

 private:
  ::Display* dpy_ = nullptr;
  ::Window win_ = 0;
  Atom clipboard_ = 0, slot_ = 0;
};

// A copy that no press or key of the user's made (a worker's, a web page's) is claimed at the
// server's time of the copy: TIMESTAMP tells a real time, not 0, no earlier than a time
// another program saw just before.
TEST_F(X11ClipboardTest, ACopyWithNoEventOfTheUsersIsClaimedAtTheServersTime) {
  OtherClient other(xvfb_.Name());
  ASSERT_TRUE(other.Connected());
  const Time before = other.ServerTime();
  ASSERT_NE(before, 0u);
  SetClipboardText("no event");
  display_->SyncNow();
  const std::optional<unsigned long> claimed = other.OwnersTimestamp(*display_);
  ASSERT_TRUE(claimed.has_value()) << "the owner answered TIMESTAMP";
  EXPECT_NE(*claimed, 0u);
  EXPECT_GE(long(*claimed - before), 0) << *claimed << " before " << before;
  EXPECT_EQ(PasteElsewhere().text, "no event");
}
