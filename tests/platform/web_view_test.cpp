// Web views without a display: the frames of the browser channel, the addresses a view
// opens, the page's window.external calls reaching the parent, and the reload on resize.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ipc/stream_io.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/web/html_view.h"
#include "platform/web/web_channel.h"
#include "web_view_test_support.h"

using namespace platform;
using namespace platform::web;

namespace {

TEST(WebChannel, FramesRoundTrip) {
  const std::vector<Frame> frames = {
      {FrameKind::kOpen, int32_t(0xE0000001u), kOpenBridge | kOpenNoScroll, "", 1},
      {FrameKind::kNavigate, 0, 0, "http://127.0.0.1:80/web/advert?t=YWJj&skin=red", 2},
      {FrameKind::kRefresh, 0, 0, "", 3},
      {FrameKind::kSize, 437, -1, "", 4},
      {FrameKind::kCloseView, 0, 0, "", 5},
      {FrameKind::kQuit, 0, 0, "", 0},
      {FrameKind::kHtmlMsg, -7, 0, "中文 with\nnew line", 6},
      {FrameKind::kHtmlMsg, 0, 0, "", -1},
      {FrameKind::kToLobby, 2, 0, "", 7},
      {FrameKind::kLoadHtml, 0, 0, "<body style=\"background:#048B9C;\">中文", 8},
      {FrameKind::kLoadHtml, 0, 0, "", 9},
      {FrameKind::kEmbedFailed, 0, 0, "", 10},
      {FrameKind::kPageEnded, 1, 0, "", 0x7FFFFFFF},
  };
  for (const Frame& f : frames) {
    std::string bytes = EncodeFrame(f);
    std::optional<Frame> back = DecodeFrame(bytes);
    ASSERT_TRUE(back) << char(f.kind);
    EXPECT_EQ(back->kind, f.kind);
    EXPECT_EQ(back->view, f.view);
    EXPECT_EQ(back->a, f.a);
    EXPECT_EQ(back->b, f.b);
    EXPECT_EQ(back->text, f.text);
  }
}

TEST(WebChannel, ByteLayoutIsLengthKindViewNumbersText) {
  EXPECT_EQ(EncodeFrame({FrameKind::kSize, 0x0102, -2, "", 3}),
            std::string("\x0D\0\0\0S\x03\0\0\0\x02\x01\0\0\xFE\xFF\xFF\xFF", 17));
  EXPECT_EQ(EncodeFrame({FrameKind::kHtmlMsg, 7, 0, "ab", 0x01020304}),
            std::string("\x0B\0\0\0M\x04\x03\x02\x01\x07\0\0\0ab", 15));
  EXPECT_EQ(EncodeFrame({FrameKind::kCloseView, 0, 0, "", 9}),
            std::string("\x05\0\0\0C\x09\0\0\0", 9));
}

TEST(WebChannel, MalformedFramesAreRefused) {
  const std::vector<std::string> bad = {
      std::string("", 0),
      std::string("\x01\0\0\0", 4),                    // length without body
      std::string("\x05\0\0\0X\0\0\0\0", 9),           // unknown kind
      std::string("\x04\0\0\0R\0\0\0", 8),             // view number cut short
      std::string("\x06\0\0\0R\0\0\0\0!", 10),         // refresh with a body
      std::string("\x07\0\0\0L\0\0\0\0\x01\0", 11),    // code cut short
      std::string("\x09\0\0\0S\0\0\0\0\0\0\0\0", 13),  // size without height
      std::string("\x09\0\0\0O\0\0\0\0\0\0\0\0", 13),  // open without flags
      std::string("\x09\0\0\0N\0\0\0\0", 9),           // length larger than what follows
  };
  for (const std::string& b : bad)
    EXPECT_FALSE(DecodeFrame(b)) << testing::PrintToString(b);
}

// One page's message too large for the channel, or a malformed frame, costs that frame:
// the reader goes on with the frames after it, which every other view shares.
TEST(WebChannel, TheReaderSkipsOversizedAndMalformedFramesAndGoesOn) {
  Frame huge{FrameKind::kHtmlMsg, 1, 0, std::string(kMaxFrameBody, 'x'), 1};
  EXPECT_FALSE(FitsChannel(huge));
  Frame largest{FrameKind::kHtmlMsg, 1, 0, std::string(kMaxFrameBody - 9, 'y'), 1};
  EXPECT_TRUE(FitsChannel(largest));
  const Frame after{FrameKind::kToLobby, 3, 0, "", 2};

  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  std::thread writer([&] {
    // The longest length still read past: a bad frame, not a stream out of step.
    std::string longest(4 + size_t(kMaxSkippedFrame), 'z');
    for (int i = 0; i < 4; ++i)
      longest[size_t(i)] = char((kMaxSkippedFrame >> (8 * i)) & 0xFF);
    (void)!ipc::SendAll(fds[0], longest.data(), longest.size());
    WriteFrame(fds[0], huge);  // the writer's own check is bypassed here on purpose
    const std::string unknown("\x05\0\0\0X\0\0\0\0", 9);
    (void)!write(fds[0], unknown.data(), unknown.size());
    WriteFrame(fds[0], largest);
    WriteFrame(fds[0], after);
    close(fds[0]);
  });
  std::vector<ReadResult> results;
  std::vector<Frame> got;
  for (;;) {
    Frame f;
    const ReadResult r = ReadFrame(fds[1], f);
    results.push_back(r);
    if (r == ReadResult::kFrame)
      got.push_back(f);
    if (r == ReadResult::kEnded)
      break;
  }
  writer.join();
  close(fds[1]);
  EXPECT_EQ(results, (std::vector<ReadResult>{ReadResult::kSkipped, ReadResult::kSkipped,
                                              ReadResult::kSkipped, ReadResult::kFrame,
                                              ReadResult::kFrame, ReadResult::kEnded}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text, largest.text);
  EXPECT_EQ(got[1].kind, FrameKind::kToLobby);
  EXPECT_EQ(got[1].view, 2);
  EXPECT_EQ(got[1].a, 3);
}

// A length no writer sends means a stream out of step: the reader ends the channel at once
// rather than reading up to 4 GiB (and the frames after it) as one frame's body.
TEST(WebChannel, TheReaderEndsAtALengthNoWriterSends) {
  for (const uint32_t length : {kMaxSkippedFrame + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    std::string head(4, '\0');
    for (int i = 0; i < 4; ++i)
      head[size_t(i)] = char((length >> (8 * i)) & 0xFF);
    ASSERT_EQ(write(fds[0], head.data(), head.size()), 4);
    ASSERT_TRUE(WriteFrame(fds[0], Frame{FrameKind::kToLobby, 3, 0, "", 2}));
    // The writer's end stays open: a reader that tries to skip the length waits for ever.
    std::promise<ReadResult> read;
    std::future<ReadResult> result = read.get_future();
    std::thread reader([&] {
      Frame f;
      read.set_value(ReadFrame(fds[1], f));
    });
    const bool done = result.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    shutdown(fds[0], SHUT_RDWR);  // frees a reader still waiting
    reader.join();
    close(fds[0]);
    close(fds[1]);
    ASSERT_TRUE(done) << "the reader went on reading past " << length;
    EXPECT_EQ(result.get(), ReadResult::kEnded) << length;
  }
}

TEST(WebChannel, OnlyPrintableHttpAndHttpsAddressesAreWebAddresses) {
  struct Case {
    const char* url;
    bool web;
  } cases[] = {
      {"http://127.0.0.1/web/advert", true},
      {"https://example.test/a?b=c", true},
      {"HTTP://x/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,hi", false},
      {"ftp://x/", false},
      {"&skin=red", false},  // a missing link: the suffix alone
      {"", false},
      {"http://x/\n", false},
      {"http://x/\xD6\xD0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
}

// A parent that records what its view sends it.
using web_test::Parent;

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window::CreateParams p;
    p.rect = Rect::FromXYWH(0, 0, 500, 400);
    ASSERT_TRUE(parent_.Create(p));
  }
  Parent parent_;
};

TEST_F(WebViewTest, ExternalCallsReachTheParentWithGbkText) {
  HtmlViewCallBack view;
  ASSERT_TRUE(view.Create(&parent_, Rect{4, 26, 888, 693}, 1181));
  EXPECT_FALSE(view.HasBrowser());                               // no display: no browser
  EXPECT_TRUE(view.CallHtmlMsg(7, "\xE4\xB8\xAD\xE6\x96\x87"));  // UTF-8 of the page
  EXPECT_TRUE(view.CallHtmlToLobbyMsg(3));
  EXPECT_TRUE(view.CallHtmlMsg(-1, ""));
  ASSERT_EQ(parent_.got.size(), 3u);
  EXPECT_EQ(parent_.got[0].id, WM_HTML_MSG);
  EXPECT_EQ(parent_.got[0].code, 7);
  EXPECT_EQ(parent_.got[0].text, "中文");  // GBK bytes
  EXPECT_EQ(parent_.got[1].id, WM_HTML_TOLOBBY);
  EXPECT_EQ(parent_.got[1].code, 3);
  EXPECT_EQ(parent_.got[1].text, "A");
  EXPECT_EQ(parent_.got[2].code, -1);
}

TEST_F(WebViewTest, ViewsWithoutTheBridgeOfferNoExternalObject) {
  HtmlView plain;
  HtmlViewNoScroll noScroll;
  ASSERT_TRUE(plain.Create(&parent_, Rect{0, 0, 10, 10}, 1));
  ASSERT_TRUE(noScroll.Create(&parent_, Rect{0, 0, 10, 10}, 2));
  EXPECT_FALSE(plain.CallHtmlMsg(7, "x"));
  EXPECT_FALSE(noScroll.CallHtmlToLobbyMsg(3));
  EXPECT_TRUE(parent_.got.empty());
  EXPECT_TRUE(plain.HasScrollBars());
  EXPECT_FALSE(noScroll.HasScrollBars());
}

TEST_F(WebViewTest, OpensOnlyWebAddressesAndRecordsThem) {
  std::vector<std::string> log;
  SetWebViewLog([&](const std::string& line) { log.push_back(line); });
  HtmlViewNoScroll view;
  ASSERT_TRUE(view.Create(&parent_, Rect{0, 0, 100, 100}, 1));
  EXPECT_TRUE(view.Navigate("http://127.0.0.1/a"));
  EXPECT_FALSE(view.Navigate("file:///etc/passwd"));
  EXPECT_FALSE(view.Navigate("&skin=red"));
  EXPECT_TRUE(view.Navigate("https://127.0.0.1/b"));
  EXPECT_EQ(view.Navigations(),
            (std::vector<std::string>{"http://127.0.0.1/a", "https://127.0.0.1/b"}));
  EXPECT_EQ(view.LocationUrl(), "https://127.0.0.1/b");
  EXPECT_EQ(log.size(), 2u);  // one line per refused address
  SetWebViewLog(nullptr);
}

// A page given as text is the view's page until an address replaces it, and a reload
// hands the text over again; it opens no address.
TEST_F(WebViewTest, APageGivenAsTextIsKeptInUtf8UntilAnAddressReplacesIt) {
  HtmlViewNoScroll view;
  ASSERT_TRUE(view.Create(&parent_, Rect{0, 0, 100, 100}, 1));
  view.LoadHtml("<p>中文</p>");
  EXPECT_EQ(view.LoadedHtml(), "<p>\xE4\xB8\xAD\xE6\x96\x87</p>");
  EXPECT_TRUE(view.Navigations().empty());
  EXPECT_TRUE(view.LocationUrl().empty());
  view.SetSize({120, 100});
  EXPECT_EQ(view.Refreshes(), 1) << "a size change shows the text again";
  view.Navigate("http://127.0.0.1/a");
  EXPECT_TRUE(view.LoadedHtml().empty());
  view.LoadHtml("<p>b</p>");
  EXPECT_TRUE(view.LocationUrl().empty());
  EXPECT_EQ(view.LoadedHtml(), "<p>b</p>");
}

// A page too large to hand to the browser is not the view's page on screen: the view shows
// its failure (the browser would go on showing the page before) until it is given another
// page; reloads, resizes and showing it again do not bring it back.
TEST_F(WebViewTest, APageTooLargeForTheBrowserShowsTheFailureUntilTheNextPage) {
  std::vector<std::string> log;
  SetWebViewLog([&](const std::string& line) { log.push_back(line); });
  HtmlViewNoScroll view;
  ASSERT_TRUE(view.Create(&parent_, Rect{0, 0, 100, 100}, 1));
  view.LoadHtml("<p>small</p>");
  EXPECT_FALSE(view.ShowsFailure());
  view.LoadHtml(std::string(kMaxFrameBody + 1, 'x'));
  EXPECT_TRUE(view.ShowsFailure());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("too large"), std::string::npos);
  view.Refresh();
  view.SetSize({120, 100});
  view.Show(ShowMode::kShow);
  EXPECT_TRUE(view.ShowsFailure());
  EXPECT_EQ(log.size(), 1u) << "nothing sent again";

  const struct {
    const char* what;
    std::function<void()> give;
    bool fails;
  } pages[] = {
      {"a small text", [&] { view.LoadHtml("<p>b</p>"); }, false},
      {"an address too long", [&] { view.Navigate("http://a/" + std::string(kMaxFrameBody, 'a')); },
       true},
      {"an address", [&] { view.Navigate("http://127.0.0.1/a"); }, false},
      {"a text one byte too long", [&] { view.LoadHtml(std::string(kMaxFrameBody - 4, 'y')); },
       true},
      {"the largest text that fits", [&] { view.LoadHtml(std::string(kMaxFrameBody - 5, 'y')); },
       false},
  };
  for (const auto& page : pages) {
    page.give();
    EXPECT_EQ(view.ShowsFailure(), page.fails) << page.what;
  }
  SetWebViewLog(nullptr);
}

TEST_F(WebViewTest, EverySizeChangeAfterAPageReloadsIt) {
  HtmlView view;
  ASSERT_TRUE(view.Create(&parent_, Rect{0, 0, 100, 100}, 1));
  view.SetSize({120, 100});
  EXPECT_EQ(view.Refreshes(), 0);  // nothing opened yet: nothing to reload
  view.Navigate("http://127.0.0.1/a");
  view.SetSize({140, 100});
  view.SetSize({140, 90});
  EXPECT_EQ(view.Refreshes(), 2);
  view.Refresh();
  EXPECT_EQ(view.Refreshes(), 3);
}

TEST_F(WebViewTest, AParentThatDestroysTheViewInItsHandlerIsSafe) {
  // The registration page closes its dialog from inside the call.
  class Closing : public Window {
   public:
    std::unique_ptr<HtmlViewCallBack> view;
    ~Closing() override { Destroy(); }

   protected:
    LResult OnMessage(uint32_t id, WParam, LParam) override {
      if (id == WM_HTML_MSG)
        view.reset();
      return 0;
    }
  } closing;
  Window::CreateParams p;
  p.rect = Rect::FromXYWH(0, 0, 100, 100);
  ASSERT_TRUE(closing.Create(p));
  closing.view = std::make_unique<HtmlViewCallBack>();
  ASSERT_TRUE(closing.view->Create(&closing, Rect{0, 0, 50, 50}, 1));
  EXPECT_TRUE(closing.view->CallHtmlMsg(1, "x"));
  EXPECT_EQ(closing.view, nullptr);
}

}  // namespace
