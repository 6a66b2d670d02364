// Pasting under Xvfb what another program copied: text that xclip (a second client) holds
// on the CLIPBOARD selection arrives in an edit by Ctrl+V typed through the server, as GBK;
// a small owner of the test's own answers in the ways programs do (UTF-8, Latin-1 only, in
// parts), with another type than asked (nothing is pasted) or never, and the paste waits no
// longer than its patience. Skipped when Xvfb,
// xclip or xdotool is not installed.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "platform/process.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/x11/display.h"
#include "x11_clipboard_fixture.h"

// Xlib last (its macros).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x11_test_focus.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

using x11_test::kXclip;
constexpr char kXdotool[] = "/usr/bin/xdotool";

// What a test owner of the clipboard does with the requests it gets.
enum class Answers {
  kUtf8,            // the text as UTF8_STRING
  kLatin1Only,      // UTF8_STRING refused, the text as STRING (Latin-1)
  kInParts,         // the text as UTF8_STRING in parts (INCR) of `part` bytes
  kNever,           // no answer at all until told (or a minute passed)
  kPicture,         // UTF8_STRING answered with image/png bytes
  kPictureInParts,  // the same in parts (INCR) of image/png
};

// Another program holding the clipboard: a client of its own on its own thread.
class ForeignOwner {
 public:
  ForeignOwner(const std::string& display, Answers answers, std::string bytes, size_t part = 0)
      : answers_(answers), bytes_(std::move(bytes)), part_(part) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_)
      return;
    window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    incr_ = XInternAtom(dpy_, "INCR", False);
    png_ = XInternAtom(dpy_, "image/png", False);
    XSetSelectionOwner(dpy_, clipboard_, window_, CurrentTime);
    XSync(dpy_, False);
    owns_ = XGetSelectionOwner(dpy_, clipboard_) == window_;
    if (pipe(stop_) == 0)
      thread_ = std::thread([this] { Serve(); });
  }
  ~ForeignOwner() {
    if (thread_.joinable()) {
      (void)!write(stop_[1], "x", 1);
      thread_.join();
    }
    for (int fd : stop_)
      if (fd >= 0)
        close(fd);
    if (dpy_)
      XCloseDisplay(dpy_);
  }
  bool Owns() const { return owns_ && thread_.joinable(); }
  // The targets asked for so far.
  std::vector<std::string> Asked() {
    std::lock_guard<std::mutex> lock(mutex_);
    return asked_;
  }
  // A silent owner answers the requests it held back now, with the text it holds, and
  // every later one at once with `fresh`.
  void AnswerNow(const std::string& fresh) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fresh_ = fresh;
    }
    release_ = true;
  }
  // How many held requests it has answered late.
  int AnsweredLate() const { return answeredLate_; }

 private:
  void Serve() {
    const auto started = std::chrono::steady_clock::now();
    std::vector<XSelectionRequestEvent> held;
    for (;;) {
      pollfd fds[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
      poll(fds, 2, 20);
      if (fds[1].revents)
        return;
      // The safety net of a broken paste that would wait for ever: a minute, then answers.
      if (release_ || std::chrono::steady_clock::now() - started > 1min) {
        for (const XSelectionRequestEvent& r : held) {
          Answer(r, bytes_);
          ++answeredLate_;
        }
        held.clear();
      }
      while (XPending(dpy_) > 0) {
        XEvent e;
        XNextEvent(dpy_, &e);
        if (e.type == SelectionRequest) {
          {
            std::lock_guard<std::mutex> lock(mutex_);
            char* name = XGetAtomName(dpy_, e.xselectionrequest.target);
            asked_.push_back(name ? name : "");
            if (name)
              XFree(name);
          }
          if (answers_ != Answers::kNever)
            Answer(e.xselectionrequest, bytes_);
          else if (!release_)
            held.push_back(e.xselectionrequest);
          else
            Answer(e.xselectionrequest, Fresh());
        } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete &&
                   e.xproperty.window == incrWindow_ && e.xproperty.atom == incrProperty_) {
          NextPart();
        }
      }
    }
  }

  std::string Fresh() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fresh_;
  }

  void Answer(const XSelectionRequestEvent& r, const std::string& bytes) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = None;
    const bool utf8 = r.target == utf8_ && answers_ != Answers::kLatin1Only;
    const bool latin1 = r.target == XA_STRING && answers_ == Answers::kLatin1Only;
    if (utf8 && (answers_ == Answers::kInParts || answers_ == Answers::kPictureInParts)) {
      XSelectInput(dpy_, r.requestor, PropertyChangeMask);
      const long size = long(bytes.size());
      XChangeProperty(dpy_, r.requestor, r.property, incr_, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&size), 1);
      incrWindow_ = r.requestor;
      incrProperty_ = r.property;
      sent_ = 0;
      reply.xselection.property = r.property;
    } else if (utf8 || latin1) {
      XChangeProperty(dpy_, r.requestor, r.property, TypeOf(r.target), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
      reply.xselection.property = r.property;
    }
    XSendEvent(dpy_, r.requestor, False, NoEventMask, &reply);
    XFlush(dpy_);
  }

  // The type the owner gives its bytes when asked for `target`.
  Atom TypeOf(Atom target) const {
    return answers_ == Answers::kPicture || answers_ == Answers::kPictureInParts ? png_ : target;
  }

  // The reader took the last part (or the size): the next, or the empty one at the end.
  void NextPart() {
    const size_t n = std::min(part_, bytes_.size() - sent_);
    XChangeProperty(dpy_, incrWindow_, incrProperty_, TypeOf(utf8_), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes_.data() + sent_), int(n));
    sent_ += n;
    if (n == 0)
      incrWindow_ = 0;
    XFlush(dpy_);
  }

  Answers answers_;
  std::string bytes_;
  size_t part_;
  ::Display* dpy_ = nullptr;
  ::Window window_ = 0;
  Atom clipboard_ = 0, utf8_ = 0, incr_ = 0, png_ = 0;
  bool owns_ = false;
  ::Window incrWindow_ = 0;
  Atom incrProperty_ = 0;
  size_t sent_ = 0;
  std::atomic<bool> release_{false};
  std::atomic<int> answeredLate_{0};
  std::string fresh_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> asked_;
};

// A top-level window holding one plain edit.
class Form : public platform::Window {
 public:
  ~Form() override { Destroy(); }

 protected:
  void OnPaint(DeviceContext&) override {}
};

class X11ClipboardPasteTest : public x11_test::ClipboardFixture {
 protected:
  X11ClipboardPasteTest() : ClipboardFixture({kXclip, kXdotool}) {}

  void SetUp() override {
    ClipboardFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // Generous on a loaded machine; the silent owner's case sets its own.
    display_->SetPasteWait(20s, 40s);
    platform::Window::CreateParams p;
    p.rect = Rect::FromXYWH(50, 50, 400, 100);
    p.className = "PasteTest";
    ASSERT_TRUE(form_.Create(p));
    ASSERT_TRUE(edit_.CreateEdit(&form_, Rect::FromXYWH(10, 10, 300, 24), 1, {}));
    form_.Show(ShowMode::kShow);
    form_.Activate();
    edit_.SetFocus();
    display_->SyncNow();
  }
  void TearDown() override {
    edit_.Destroy();
    form_.Destroy();
    ClipboardFixture::TearDown();
  }

  // Ctrl+V in the edit, as the keyboard gives it.
  void PressCtrlV() {
    Input::SetModifiers(kModControl);
    Input::KeyDown('V');
    Input::KeyUp('V');
    Input::SetModifiers(0);
  }

  // Copies `utf8` in xclip, which holds the clipboard in the background until another
  // program takes it; true once it does.
  bool CopyInXclip(const std::string& utf8) {
    const std::string cmd =
        std::string(kXclip) + " -selection clipboard -i -display " + xvfb_.Name() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "w");
    if (!p)
      return false;
    std::fwrite(utf8.data(), 1, utf8.size(), p);
    // xclip reads to the end, then leaves a child serving the selection and ends.
    if (pclose(p) != 0)
      return false;
    ::Display* other = XOpenDisplay(xvfb_.Name().c_str());
    if (!other)
      return false;
    const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
    bool held = false;
    const auto deadline = std::chrono::steady_clock::now() + 1min;
    while (!(held = XGetSelectionOwner(other, clipboard) != None) &&
           std::chrono::steady_clock::now() < deadline)
      usleep(10 * 1000);
    XCloseDisplay(other);
    return held;
  }

  // Serves the layer until the server has given our window the keyboard focus (a minute at
  // most), so that xdotool's keys reach it.
  bool UntilFocused() {
    return x11_test::UntilFocused(xvfb_.Name(), "PasteTest", [this] {
      display_->SyncNow();
      MessageQueue::Current().PumpPending();
    });
  }

  Form form_;
  EditControl edit_;
};

// Text copied in another program, Chinese included, is pasted by Ctrl+V typed on the
// keyboard: the edit holds it as GBK.
TEST_F(X11ClipboardPasteTest, TextCopiedInAnotherProgramIsPastedByCtrlV) {
  SetClipboardText("our own older copy");
  display_->SyncNow();
  const std::string gbk = "赠送凭证 ABC-123";
  ASSERT_TRUE(CopyInXclip(GbkToUtf8(gbk)));
  ASSERT_TRUE(UntilFocused());
  const std::vector<std::string> args = {"DISPLAY=" + xvfb_.Name(), kXdotool, "key", "ctrl+v"};
  const pid_t pid = StartProcess("/usr/bin/env", args);
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + 1min;
  while (edit_.GetText().empty() && std::chrono::steady_clock::now() < deadline) {
    display_->SyncNow();
    MessageQueue::Current().PumpPending();
    usleep(10 * 1000);
  }
  EXPECT_TRUE(WaitProcess(pid, 60000).has_value());
  EXPECT_EQ(edit_.GetText(), gbk);
}

// The ways an owner answers: UTF-8; Latin-1 only, after refusing UTF-8; a long text in
// small parts. Each paste asks UTF-8 first.
TEST_F(X11ClipboardPasteTest, EveryWayOfAnsweringIsPasted) {
  std::string longText;
  while (longText.size() < 100 * 1024)
    longText += GbkToUtf8("凭证 ABC-123 ");
  struct Case {
    const char* name;
    Answers answers;
    std::string bytes;  // as the owner holds them
    size_t part;
    std::string pasted;  // GBK
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"utf-8",
       Answers::kUtf8,
       GbkToUtf8("玩家一 id 10001"),
       0,
       "玩家一 id 10001",
       {"UTF8_STRING"}},
      {"latin-1",
       Answers::kLatin1Only,
       "caf\xE9 au lait",
       0,
       Utf8ToGbk("caf\xC3\xA9 au lait"),
       {"UTF8_STRING", "STRING"}},
      {"in parts", Answers::kInParts, longText, 1000, Utf8ToGbk(longText), {"UTF8_STRING"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit_.SetText("");
    ForeignOwner owner(xvfb_.Name(), c.answers, c.bytes, c.part);
    ASSERT_TRUE(owner.Owns());
    PressCtrlV();
    // Compared whole, but not printed whole (the long text).
    EXPECT_EQ(edit_.GetText().size(), c.pasted.size());
    EXPECT_TRUE(edit_.GetText() == c.pasted) << edit_.GetText().substr(0, 80);
    EXPECT_EQ(owner.Asked(), c.asked);
  }
}

// An owner that answers a request for text with another type (a picture's bytes, whole or
// in parts) has nothing to paste: the edit keeps its text, and no other type is asked for.
TEST_F(X11ClipboardPasteTest, AnAnswerOfAnotherTypeIsNotPasted) {
  // Plain letters, so that a paste of them as text would show.
  const std::string picture = "IHDR 16x16 picture data";
  std::string pictureInParts;
  while (pictureInParts.size() < 8 * 1024)
    pictureInParts += picture;
  const struct {
    const char* name;
    Answers answers;
    std::string bytes;
    size_t part;
  } cases[] = {
      {"whole", Answers::kPicture, picture, 0},
      {"in parts", Answers::kPictureInParts, pictureInParts, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit_.SetText("kept");
    edit_.SetSel(4, 4);
    ForeignOwner owner(xvfb_.Name(), c.answers, c.bytes, c.part);
    ASSERT_TRUE(owner.Owns());
    PressCtrlV();
    EXPECT_TRUE(edit_.GetText() == "kept") << edit_.GetText().substr(0, 80);
    EXPECT_EQ(owner.Asked(), std::vector<std::string>{"UTF8_STRING"});
  }
}

// An owner that never answers: the paste gives up after its patience, pastes nothing and
// leaves the window working; its late answer never reaches a later paste.
TEST_F(X11ClipboardPasteTest, AnOwnerThatNeverAnswersPastesNothingAfterABoundedWait) {
  display_->SetPasteWait(300ms, 1s);
  edit_.SetText("kept");
  edit_.SetSel(4, 4);
  {
    ForeignOwner silent(xvfb_.Name(), Answers::kNever, "late text");
    ASSERT_TRUE(silent.Owns());
    const auto before = std::chrono::steady_clock::now();
    PressCtrlV();
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(edit_.GetText(), "kept");
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 20s) << "the paste waited for the owner far beyond its patience";
    const auto deadline = std::chrono::steady_clock::now() + 1min;
    while (silent.Asked().empty() && std::chrono::steady_clock::now() < deadline)
      usleep(10 * 1000);
    EXPECT_EQ(silent.Asked(), std::vector<std::string>{"UTF8_STRING"}) << "asked once";

    // Its late answer comes before the next paste, which gets the answer it asked for.
    silent.AnswerNow("fresh");
    while (silent.AnsweredLate() == 0 && std::chrono::steady_clock::now() < deadline)
      usleep(10 * 1000);
    ASSERT_EQ(silent.AnsweredLate(), 1);
    display_->SetPasteWait(20s, 40s);
    PressCtrlV();
    EXPECT_EQ(edit_.GetText(), "keptfresh");
  }
  // The window still works: a copy of its own is pasted at once.
  edit_.SetText("");
  SetClipboardText("own");
  PressCtrlV();
  EXPECT_EQ(edit_.GetText(), "own");
}

// The lobby's own copy pastes from the process; after another program copied and went away
// the clipboard is empty, and the lobby's older copy is not pasted in its place.
TEST_F(X11ClipboardPasteTest, OwnCopyPastesAndAVanishedOwnersClipboardIsEmpty) {
  SetClipboardText("own copy");
  PressCtrlV();
  EXPECT_EQ(edit_.GetText(), "own copy");
  {
    ForeignOwner other(xvfb_.Name(), Answers::kUtf8, "other copy");
    ASSERT_TRUE(other.Owns());
    display_->SyncNow();  // our selection is cleared
    edit_.SetText("");
    PressCtrlV();
    EXPECT_EQ(edit_.GetText(), "other copy");
  }
  edit_.SetText("");
  PressCtrlV();
  EXPECT_EQ(edit_.GetText(), "");
  SetClipboardText("again ours");
  PressCtrlV();
  EXPECT_EQ(edit_.GetText(), "again ours");
}

}  // namespace
