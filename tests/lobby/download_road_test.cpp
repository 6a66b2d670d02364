// The main window's download worker through the real main window signed in against the
// test centre: a job handed to it fetches a page of the centre's web service into the job's
// folder under the job's name, a job whose page is missing leaves an earlier file of that
// name as it was, and each result reaches the main window. A job the worker is still
// reporting when the main window closes does not keep the close waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lobby/core/ui_messages.h"
#include "lobby/sign_in/sign_in.h"
#include "platform/encoding.h"
#include "tests/lobby/centre_sign_in.h"
#include "utility/web/download_queue.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;
using lobby_test::PumpUntil;

// The main window with the worker's results noted as they reach it.
class NotingLobbyDlg : public lobby_test::QuietLobbyDlg {
 public:
  using QuietLobbyDlg::QuietLobbyDlg;
  struct Result {
    int id;
    bool ok;
    bool operator==(const Result&) const = default;
  };
  std::vector<Result> results;

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override {
    if (id == WM_DOWNFILE_DONE && lparam)
      results.push_back({reinterpret_cast<const DownloadResult*>(lparam)->id, wparam == 1});
    return QuietLobbyDlg::OnMessage(id, wparam, lparam);
  }
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DownloadRoad : public lobby_test::CentreTest {
 protected:
  void SignIn() {
    dlg_ = std::make_unique<NotingLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg_));
    folder_ = scratch.Root() / "downloads";
    fs::create_directories(folder_);
  }
  DownloadJob Job(int id, const std::string& page, const std::string& name) const {
    return {id, centre.WebBase() + "/web/" + page, folder_.string() + "/", name, 0};
  }
  void TearDown() override {
    if (dlg_)
      dlg_->Destroy();
    CentreTest::TearDown();
  }

  std::unique_ptr<NotingLobbyDlg> dlg_;
  fs::path folder_;
};

TEST_F(DownloadRoad, JobsAreFetchedIntoTheirFolderAndReportedToTheMainWindow) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  std::ofstream(folder_ / "kept.html") << "the earlier file";
  dlg_->AddDownload(Job(7, "help", "help.html"));
  dlg_->AddDownload(Job(8, "nosuchpage", "kept.html"));
  ASSERT_TRUE(PumpUntil([&] { return dlg_->results.size() == 2; }));
  EXPECT_EQ(dlg_->results, (std::vector<NotingLobbyDlg::Result>{{7, true}, {8, false}}));
  EXPECT_NE(Read(folder_ / "help.html").find(platform::GbkToUtf8("游戏帮助")), std::string::npos)
      << Read(folder_ / "help.html");
  EXPECT_EQ(Read(folder_ / "kept.html"), "the earlier file");
  // Nothing but the two files: no temporary file stays behind.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"help.html", "kept.html"}));
}

TEST_F(DownloadRoad, TheMainWindowClosesWhileTheWorkerReportsAJob) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  // The worker fetches and then waits in its report until this thread serves it: the close
  // comes first, without a pump between.
  dlg_->AddDownload(Job(9, "help", "help.html"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!fs::exists(folder_ / "help.html") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(fs::exists(folder_ / "help.html"));
  EXPECT_TRUE(dlg_->results.empty()) << "the report waits for this thread";
  dlg_->Destroy();
  EXPECT_EQ(dlg_->results, (std::vector<NotingLobbyDlg::Result>{{9, true}}))
      << "the close serves the report it waits for";
  dlg_.reset();
}

}  // namespace
}  // namespace lobby
