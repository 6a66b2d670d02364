// Shared pieces of the client and connect-worker tests: a link that records what the
// clients do to it, and a window of the platform layer that records the clients' messages
// 1025 and 1026 on the thread that owns it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "net/client_pool.h"
#include "net/clients.h"
#include "net/link_interfaces.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace clienttest {

struct SentPacket {
  short type;
  std::string body;
  int64_t param1, param2;
};

class FakeLink final : public ILink {
 public:
  void Close() override {
    ILinkCallback* cb;
    {
      std::lock_guard<std::mutex> g(m);
      ++closes;
      cb = closeCallsBack ? callback : nullptr;
    }
    // The form of a link that waits for a reconnect: its close is reported on this thread.
    if (cb)
      cb->OnClose(true, false);
    if (afterClose)
      afterClose();
  }
  bool Send(short type, const void* body, int len, int64_t p1, int64_t p2) override {
    std::lock_guard<std::mutex> g(m);
    sent.push_back({type, std::string(static_cast<const char*>(body), size_t(len)), p1, p2});
    return true;
  }
  bool SetCallback(ILinkCallback* cb) override {
    std::lock_guard<std::mutex> g(m);
    callback = cb;
    ++setCallbacks;
    return !refuseCallback;
  }
  std::string GetPeerIP() override { return "127.0.0.1"; }
  uint32_t GetPeerAddr() override { return 0x0100007F; }
  void SetReconnectCount(int) override {}

  int Closes() {
    std::lock_guard<std::mutex> g(m);
    return closes;
  }
  std::vector<SentPacket> Sent() {
    std::lock_guard<std::mutex> g(m);
    return sent;
  }
  ILinkCallback* Callback() {
    std::lock_guard<std::mutex> g(m);
    return callback;
  }

  std::mutex m;
  int closes = 0;
  int setCallbacks = 0;
  std::vector<SentPacket> sent;
  ILinkCallback* callback = nullptr;
  bool closeCallsBack = false;
  bool refuseCallback = false;
  // Runs at the end of Close, while the closer is still inside its call.
  std::function<void()> afterClose;
};

// Server clients registered in a client registry, each with a recording link under it, as
// the connect worker would have made them. Release() detaches the links before the
// registry or the window goes.
class RegisteredClients {
 public:
  ~RegisteredClients() { Release(); }
  template <typename T>
  T* Add(CPool* pool, platform::WindowHandle notify, int roomId = 0) {
    std::shared_ptr<T> client;
    if constexpr (std::is_same_v<T, CGameClient>)
      client = std::make_shared<T>(pool, notify, roomId);
    else
      client = std::make_shared<T>(pool, notify);
    auto link = std::make_unique<FakeLink>();
    link->SetCallback(client.get());
    client->SetLink(link.get());
    client->Adopt(client);
    if constexpr (std::is_same_v<T, CAuthClient>)
      pool->SetAuthClient(client);
    else if constexpr (std::is_same_v<T, CLobbyClient>)
      pool->SetLobbyClient(client);
    else if constexpr (std::is_same_v<T, CSignUpClient>)
      pool->SetSignUpClient(client);
    else
      pool->AddGameClient(client);
    links_.push_back(std::move(link));
    clients_.push_back(client);
    return client.get();
  }
  FakeLink& LastLink() { return *links_.back(); }
  CServerClient* Last() { return clients_.back().get(); }
  void Release() {
    for (auto& c : clients_)
      c->SetLink(nullptr);
  }

 private:
  std::vector<std::unique_ptr<FakeLink>> links_;
  std::vector<std::shared_ptr<CServerClient>> clients_;
};

struct NetMsg {
  NetMsgHeader header;
  std::string body;
  std::thread::id thread;
};

struct NetEvent {
  int kind;
  NetEventInfo info;
  std::thread::id thread;
};

// Message that ends the window's thread's Run (posted by a worker when it is done).
constexpr uint32_t kMsgWorkerDone = 3001;

class NetWindow : public platform::Window {
 public:
  NetWindow() {
    CreateParams p;
    p.className = "NetWindow";
    p.rect = platform::Rect{0, 0, 10, 10};
    Create(p);
  }
  ~NetWindow() override { Destroy(); }

  std::vector<NetMsg> messages;
  std::vector<NetEvent> events;
  std::vector<std::pair<uint64_t, int64_t>> posted;  // other messages: {wParam, lParam}
  std::vector<uint32_t> postedIds;
  // Runs inside the 1026 handler, as the main window's connection-event handler would.
  std::function<void(const NetEvent&)> onEvent;

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == WM_LOBBY_NETMSG) {
      NetMsg m;
      std::memcpy(&m.header, reinterpret_cast<const void*>(w), sizeof m.header);
      m.body.assign(reinterpret_cast<const char*>(l), size_t(m.header.len));
      m.thread = std::this_thread::get_id();
      messages.push_back(m);
    } else if (id == WM_LOBBY_NETEVENT) {
      NetEvent e;
      e.kind = int(w);
      std::memcpy(&e.info, reinterpret_cast<const void*>(l), sizeof e.info);
      e.thread = std::this_thread::get_id();
      events.push_back(e);
      if (onEvent)
        onEvent(e);
    } else if (id == kMsgWorkerDone) {
      platform::PostQuitMessage(0);
    } else {
      postedIds.push_back(id);
      posted.emplace_back(w, l);
    }
    return 0;
  }
};

// Runs `work` on a worker thread while this (the window's) thread serves its messages, and
// returns when the worker is done.
inline void RunOnWorker(NetWindow& window, const std::function<void()>& work) {
  std::thread worker([&] {
    work();
    platform::PostMessage(window.Handle(), kMsgWorkerDone);
  });
  platform::MessageQueue::Current().Run();
  platform::MessageQueue::Current().ClearQuit();
  worker.join();
}

inline bool SameEvent(const NetEventInfo& a, const NetEventInfo& b) {
  return a.connected == b.connected && a.roomId == b.roomId && a.isConnected == b.isConnected &&
         a.active == b.active && a.reconnect == b.reconnect;
}

inline NetEventInfo Event(int connected, int room, int active, int reconnect) {
  NetEventInfo e;
  e.connected = connected;
  e.roomId = room;
  e.isConnected = uint8_t(connected);
  e.active = uint8_t(active);
  e.reconnect = uint8_t(reconnect);
  return e;
}

}  // namespace clienttest
