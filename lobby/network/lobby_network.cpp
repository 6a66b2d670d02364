#include "lobby/network/lobby_network.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "base/log_thread.h"
#include "net/client_pool.h"
#include "net/link_interfaces.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/thread_check.h"
#include "utility/web/download_queue.h"

namespace lobby {

using Base::CLogThread;

namespace {

// The wait-screen program the worker ends after a failed connect.
constexpr char kWaitScreenName[] = "Splashy.exe";

// Runs `stop` on a thread of its own while this thread keeps serving its messages: what it
// stops may be waiting for this thread to handle a message it sent.
void StopWhileServing(const std::function<void()>& stop) {
  std::atomic<bool> done{false};
  std::thread stopper([&stop, &done] {
    stop();
    done = true;
  });
  while (!done) {
    platform::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stopper.join();
}

}  // namespace

CLobbyNetwork::CLobbyNetwork()
    : endWaitScreen_([] { platform::TerminateProcessByName(kWaitScreenName); }) {}

CLobbyNetwork::~CLobbyNetwork() {
  Stop();
}

bool CLobbyNetwork::Start(const NetworkConfig& config, platform::WindowHandle notify) {
  ui_.Assert();
  // A pool that cannot be made leaves the lobby without links (null).
  ownedPool_ = CreateLinkPool();
  registry_ = std::make_unique<CPool>();
  registry_->SetNotifyWindow(notify);
  registry_->SetAreaId(config.areaId);
  if (!ownedPool_) {
    CLogThread::Write(CLogThread::kError, "CLobbyDlg::InitNet 启动失败");
    return false;
  }
  ownedPool_->SetCallback(registry_.get(), 15);
  if (!ownedPool_->Start(config.port, config.clientCount, config.connectCount)) {
    CLogThread::Write(CLogThread::kError, "CLobbyDlg::InitNet 启动失败");
    return false;
  }
  LendLinkPool(ownedPool_);
  return true;
}

void CLobbyNetwork::StartDownloads(platform::WindowHandle notify) {
  ui_.Assert();
  downFile_ = std::make_unique<CDownFile>();
  downFile_->Start(notify);
}

void CLobbyNetwork::AddDownload(const DownloadJob& job) {
  ui_.Assert();
  if (downFile_)
    downFile_->AddTask(job);
}

void CLobbyNetwork::Connect(int kind, const std::string& host, int port, int roomId) {
  ui_.Assert();
  if (!connect_) {
    connect_ = std::make_unique<CConnectSvr>(this, registry_.get());
    connect_->Start();
  }
  connect_->AddConnect(kind, host, port, roomId);
}

void CLobbyNetwork::Stop() {
  ui_.Assert();
  if (connect_) {
    connect_->StopWorker(500);
    connect_.reset();
  }
  // The download worker reports each job with a synchronous send to this thread and waits
  // for it: it is stopped while this thread serves that send.
  if (downFile_) {
    std::unique_ptr<CDownFile> worker = std::move(downFile_);
    StopWhileServing([&worker] {
      worker->StopWorker(500);
      worker.reset();
    });
  }
  LendLinkPool(nullptr);
  if (ownedPool_) {
    // A link caught in a reconnect attempt may still report its close to this thread
    // synchronously while the pool stops.
    ILinkPool* pool = ownedPool_;
    ownedPool_ = nullptr;
    StopWhileServing([pool] { ReleaseLinkPool(pool); });
  }
  registry_.reset();
}

void CLobbyNetwork::EraseConnecting(int roomId) {
  connecting_.Erase(roomId);
}

void CLobbyNetwork::EndWaitScreen() {
  if (endWaitScreen_)
    endWaitScreen_();
}

}  // namespace lobby
