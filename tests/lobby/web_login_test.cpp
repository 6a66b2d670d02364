// The web-login worker against the test centre's web service: accepted and refused logins
// (checked by the service from the token), the failure paths that must still give one
// report, time-outs, only-the-latest address, stopping in flight and the posted message.
#include "lobby/account/web_login.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "lobby/web/web_link_token.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "utility/crypto/md5.h"
#include "web_login_centre.h"

namespace {

using namespace std::chrono_literals;

// Collects the worker's reports (they arrive on the worker thread).
class Reports {
 public:
  // The function returned here refers to this object, so the Reports must outlive each worker that
  // was given it. The fixture's member does, since the workers are local to the tests.
  CWebLogin::Report Sink() {
    return [this](const WebLoginAnswer& answer) {
      std::lock_guard<std::mutex> guard(lock_);
      answers_.push_back(answer);
      arrived_.notify_all();
    };
  }
  // The next report, or nullopt after `timeout` of real time (a minute by default: only a
  // failing test waits that long).
  std::optional<WebLoginAnswer> Next(std::chrono::milliseconds timeout = 60s) {
    std::unique_lock<std::mutex> guard(lock_);
    // Waiting with a predicate returns at once if a report is already queued, so one that arrives
    // before the call is not missed.
    if (!arrived_.wait_for(guard, timeout, [this] { return !answers_.empty(); }))
      return std::nullopt;
    WebLoginAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  // Counts the reports that Next has not taken yet, so 0 after the last Next means that none came
  // in excess.
  size_t Count() {
    std::lock_guard<std::mutex> guard(lock_);
    return answers_.size();
  }

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  std::deque<WebLoginAnswer> answers_;
};

std::string LoginToken(const std::string& account, const std::string& password) {
  return WebLink::MakeWebLoginToken(account, MD5HexString(password));
}

// One service for the whole suite: starting Python takes most of a second.
class WebLoginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    centre_ = new webtest::WebCentre;
    // A service that did not start is deleted and the pointer cleared. SetUp then fails each test
    // with a message instead of letting it use a service that is not there.
    if (!centre_->Start()) {
      delete centre_;
      centre_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete centre_;
    centre_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(centre_, nullptr) << "the test centre did not start"; }
  static std::string PackageLink(int uid) {
    return centre_->Base() + "/package/" + std::to_string(uid) + "/";
  }

  static webtest::WebCentre* centre_;
  Reports reports_;
};

webtest::WebCentre* WebLoginTest::centre_ = nullptr;

TEST_F(WebLoginTest, EveryAnswerGivesOneReport) {
  const std::string base = centre_->Base();
  const std::string good = "/weblogin?t=" + LoginToken("player1", "123456");
  const std::string link1023 = "http://127.0.0.1/" + std::string(1023 - 17, 'a');
  // The first five are checked by the service from their tokens: two good logins, a wrong
  // password, an unknown account and a token without a separator. The scripted ones return a
  // chosen status, a link at the length limit or a malformed answer. The rest never get a usable
  // reply: an unknown page, a port where nobody listens and an address that is not http. Whatever
  // goes wrong, the report carries kStatusFailed and an empty link.
  const struct {
    std::string address;
    int status;
    std::string link;
  } cases[] = {
      {base + good, 0, PackageLink(10001)},
      {base + "/weblogin?t=" + LoginToken("玩家一", "abc123"), 0, PackageLink(10003)},
      {base + "/weblogin?t=" + LoginToken("player1", "1234567"), 1, ""},
      {base + "/weblogin?t=" + LoginToken("nobody", "123456"), 2, ""},
      {base + "/weblogin?t=" + WebLink::ScrambleToken("no separator"), 3, ""},
      {base + "/script/status/7?t=x", 7, ""},
      {base + "/script/link/1023?t=x", 0, link1023},
      {base + "/script/link/2000?t=x", 0, link1023},  // cut to its first 1023 bytes
      {base + "/script/notjson?t=x", CWebLogin::kStatusFailed, ""},
      {base + "/script/nokeys?t=x", CWebLogin::kStatusFailed, ""},
      {base + "/script/nostatus?t=x", CWebLogin::kStatusFailed, ""},
      {base + "/script/nourl?t=x", CWebLogin::kStatusFailed, ""},
      {base + "/script/wrongtype?t=x", CWebLogin::kStatusFailed, ""},
      {base + "/script/array?t=x", CWebLogin::kStatusFailed, ""},
      {base + "/script/http/500?t=x", CWebLogin::kStatusFailed, ""},
      {base + "/nothing/here", CWebLogin::kStatusFailed, ""},
      {"http://127.0.0.1:" + std::to_string(webtest::FreePort()) + good, CWebLogin::kStatusFailed,
       ""},
      {"file:///etc/passwd", CWebLogin::kStatusFailed, ""},
  };
  CWebLogin worker(reports_.Sink());
  ASSERT_TRUE(worker.Start());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.substr(0, 80));
    worker.SetUrl(c.address);
    // The report is awaited before the next address is set, because a newer address would replace
    // one that is still pending and its report would never come.
    const std::optional<WebLoginAnswer> answer = reports_.Next();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->link, c.link);
  }
  EXPECT_TRUE(worker.Shutdown());
  EXPECT_EQ(reports_.Count(), 0u);
  // The service saw each of the logins it checks, with the account read from the token.
  EXPECT_EQ(centre_->WaitFor("LOGIN "), "LOGIN player1 0");
  EXPECT_EQ(centre_->WaitFor("LOGIN "), "LOGIN " + platform::GbkToUtf8("玩家一") + " 0");
  EXPECT_EQ(centre_->WaitFor("LOGIN "), "LOGIN player1 1");
  EXPECT_EQ(centre_->WaitFor("LOGIN "), "LOGIN nobody 2");
  EXPECT_EQ(centre_->WaitFor("LOGIN "), "LOGIN - 3");
}

// An answer nested far deeper than any real one is a failed attempt, and the worker lives
// on to serve the next login.
TEST_F(WebLoginTest, DeeplyNestedAnswerFailsAndTheWorkerLivesOn) {
  CWebLogin worker(reports_.Sink());
  ASSERT_TRUE(worker.Start());
  // One depth is extreme and the other moderate, and both must be refused. The same worker then
  // takes a normal login, which shows that its thread survived.
  for (const int depth : {100000, 2000}) {
    SCOPED_TRACE(depth);
    worker.SetUrl(centre_->Base() + "/script/nested/" + std::to_string(depth) + "?t=x");
    const std::optional<WebLoginAnswer> nested = reports_.Next();
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(nested->status, CWebLogin::kStatusFailed);
    EXPECT_EQ(nested->link, "");
  }
  worker.SetUrl(centre_->Base() + "/weblogin?t=" + LoginToken("player1", "123456"));
  const std::optional<WebLoginAnswer> good = reports_.Next();
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->status, 0);
  EXPECT_EQ(good->link, PackageLink(10001));
  EXPECT_TRUE(worker.Shutdown());
}

TEST_F(WebLoginTest, SilentServiceTimesOutAsAFailure) {
  Utility::HttpOptions http;
  // The limit covers the whole transfer, so a service that accepts the connection but is slow to
  // answer is given up too. The 3 s below are generous for a busy machine, and far less than the
  // minute Next would wait.
  http.totalTimeoutMs = 300;
  CWebLogin worker(reports_.Sink(), http);
  ASSERT_TRUE(worker.Start());
  const auto started = std::chrono::steady_clock::now();
  worker.SetUrl(centre_->Base() + "/script/slow/4000?t=x");
  const std::optional<WebLoginAnswer> answer = reports_.Next();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, CWebLogin::kStatusFailed);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

TEST_F(WebLoginTest, OnlyTheLatestPendingAddressIsFetched) {
  CWebLogin worker(reports_.Sink());
  // Both addresses are set before the thread starts, so it cannot have taken the first one
  // already. This makes the outcome certain: the second replaces the first, and only status 9 is
  // reported.
  worker.SetUrl(centre_->Base() + "/script/status/8?t=x");
  worker.SetUrl(centre_->Base() + "/script/status/9?t=x");
  ASSERT_TRUE(worker.Start());
  const std::optional<WebLoginAnswer> answer = reports_.Next();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 9);
  // Gives a second report 300 ms to turn up, since its absence cannot be seen at once.
  EXPECT_FALSE(reports_.Next(300ms).has_value());
  // Collects what the service has printed up to now, so that the search below covers the requests
  // of this test. No other test asks for status/8, so older lines cannot disturb it.
  centre_->Drain(100ms);
  for (const std::string& line : centre_->Seen())
    EXPECT_EQ(line.find("status/8"), std::string::npos) << line;
}

TEST_F(WebLoginTest, ShutdownAbandonsATransferInFlight) {
  CWebLogin worker(reports_.Sink());
  ASSERT_TRUE(worker.Start());
  worker.SetUrl(centre_->Base() + "/script/slow/5000?t=x");
  ASSERT_FALSE(centre_->WaitFor("GET /script/slow").empty());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(worker.Shutdown(3000));
  // The bound is below the 3000 ms granted to Shutdown, so a worker that ended only when that time
  // ran out would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  EXPECT_EQ(reports_.Count(), 0u) << "an abandoned transfer is not reported";
}

TEST_F(WebLoginTest, IdleWorkerNeedsNoClockToWakeOrEnd) {
  // With the process clock standing still, the idle wait still wakes for a new address and
  // for the end: neither depends on the 100 ms look-ups running out.
  platform::ScopedManualClock clock;
  CWebLogin worker(reports_.Sink());
  ASSERT_TRUE(worker.Start());
  worker.SetUrl(centre_->Base() + "/script/status/6?t=x");
  // Next waits on a standard condition variable and is not held up by the process clock standing
  // still, so a worker that never woke would fail the test instead of hanging it.
  const std::optional<WebLoginAnswer> answer = reports_.Next();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 6);
  EXPECT_TRUE(worker.Shutdown(500));
}

// The main window's stand-in: keeps what 2424 brought.
class MainWindow : public platform::Window {
 public:
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override {
    if (id == WM_LOBBY_WEBLOGIN) {
      // The status travels in the message's wparam. Going through int64_t to int keeps the low 32
      // bits, so a negative status would come back with its sign.
      statuses.push_back(static_cast<int>(static_cast<int64_t>(wparam)));
      links.push_back(CWebLogin::LinkOf(lparam));
    }
    return 0;
  }
  std::vector<int> statuses;
  std::vector<std::string> links;
};

TEST_F(WebLoginTest, ReportsArePostedToTheMainWindow) {
  MainWindow window;
  platform::Window::CreateParams params;
  params.rect = platform::Rect{0, 0, 100, 100};
  ASSERT_TRUE(window.Create(params));
  // The worker only posts to the window's queue; OnMessage runs on the test's thread when the loop
  // below pumps. The window's two lists therefore need no lock.
  CWebLogin worker(CWebLogin::PostTo(window.Handle()));
  ASSERT_TRUE(worker.Start());
  const std::string token = LoginToken("player2", "654321");
  for (const std::string& address :
       {centre_->Base() + "/weblogin?t=" + token, centre_->Base() + "/script/notjson?t=x"}) {
    // Remembers how many messages there were, so the loop ends with the one for this address. The
    // second address is set only after that and cannot replace the first.
    const size_t before = window.statuses.size();
    worker.SetUrl(address);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (window.statuses.size() == before && std::chrono::steady_clock::now() < deadline) {
      platform::MessageQueue::Current().PumpPending();
      std::this_thread::sleep_for(5ms);  // the worker runs on the real network
    }
  }
  // Has to be an assertion that ends the test, because the entries are read by index below.
  ASSERT_EQ(window.statuses.size(), 2u);
  EXPECT_EQ(window.statuses[0], 0);
  EXPECT_EQ(window.links[0], PackageLink(10002));
  EXPECT_EQ(window.statuses[1], CWebLogin::kStatusFailed);
  EXPECT_EQ(window.links[1], "");
  // The worker is stopped before its window is destroyed, so no report is posted to a window that
  // is gone.
  EXPECT_TRUE(worker.Shutdown());
  window.Destroy();
}

// The handle is taken while the window exists and used after it was destroyed. A report may still
// be on its way when a window closes, so posting to such a handle has to do nothing.
TEST_F(WebLoginTest, AnswerForAGoneWindowIsDropped) {
  MainWindow window;
  platform::Window::CreateParams params;
  ASSERT_TRUE(window.Create(params));
  const platform::WindowHandle handle = window.Handle();
  window.Destroy();
  Reports done;
  const CWebLogin::Report post = CWebLogin::PostTo(handle);
  CWebLogin worker([&](const WebLoginAnswer& answer) {
    // The post comes before the report to done. Once Next returns, the post has been tried, and
    // pumping would bring up a message if one had been queued.
    post(answer);  // must not crash or deliver
    done.Sink()(answer);
  });
  ASSERT_TRUE(worker.Start());
  worker.SetUrl(centre_->Base() + "/script/status/5?t=x");
  ASSERT_TRUE(done.Next().has_value());
  platform::MessageQueue::Current().PumpPending();
  EXPECT_TRUE(window.statuses.empty());
}

TEST(WebLoginAnswer, FailedTransfersAndRawBodies) {
  // The member "extra" is not one the reader needs, and it must not make the answer fail.
  const std::string goodBody =
      R"({"status":0,"url":")" + WebLink::ScrambleToken("http://x/") + R"(","extra":[1,2]})";
  // The transfer is judged before the body: an incomplete one or a 404 fails even with a perfect
  // answer in it. A status other than 0 needs no url. The status has to be a whole number that
  // fits an int, so 1.5 is not cut to 1, and 99999999999 is refused because it exceeds 2147483647.
  // Nesting is fine a few levels deep and refused at 5000. A link with a zero byte ends there: the
  // five bytes of "ab\0cd" are given as "ab".
  const struct {
    bool ok;
    long status;
    std::string body;
    WebLoginAnswer expected;
  } cases[] = {
      {true, 200, goodBody, {0, "http://x/"}},
      {false, 200, goodBody, {CWebLogin::kStatusFailed, ""}},  // cut off part-way
      {true, 404, goodBody, {CWebLogin::kStatusFailed, ""}},
      {true, 200, "", {CWebLogin::kStatusFailed, ""}},
      {true, 200, R"({"status":7})", {7, ""}},
      {true, 200, R"({"status":7,"url":""})", {7, ""}},
      {true, 200, R"({"status":1.5,"url":""})", {CWebLogin::kStatusFailed, ""}},
      {true, 200, R"({"status":99999999999,"url":""})", {CWebLogin::kStatusFailed, ""}},
      {true, 200, R"("just text")", {CWebLogin::kStatusFailed, ""}},
      // A little nesting in a member nobody reads is fine; a bomb is not.
      {true,
       200,
       goodBody.substr(0, goodBody.size() - 1) + R"(,"n":[[[[{"a":[1]}]]]]})",
       {0, "http://x/"}},
      {true,
       200,
       R"({"status":0,"n":)" + std::string(5000, '[') + std::string(5000, ']') + "}",
       {CWebLogin::kStatusFailed, ""}},
      {true,
       200,
       R"({"status":0,"url":")" + WebLink::ScrambleToken(std::string("ab\0cd", 5)) + R"("})",
       {0, "ab"}},
  };
  for (const auto& c : cases) {
    // Names the body when a case fails, since the table entries have no names of their own.
    SCOPED_TRACE(c.body);
    Utility::HttpResponse response;
    response.ok = c.ok;
    response.status = c.status;
    response.body = c.body;
    EXPECT_EQ(CWebLogin::ReadAnswer(response), c.expected);
  }
}

}  // namespace
