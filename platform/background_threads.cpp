#include "platform/background_threads.h"

#include <condition_variable>
#include <iterator>
#include <list>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct Entry {
  std::thread thread;
  bool ended = false;          // the job has returned: joining only waits for the return
  std::function<void()> stop;  // asks a job that does not end by itself to end
};

struct Registry {
  std::mutex lock;
  std::condition_variable changed;
  std::list<Entry> entries;  // a list: a running thread holds the place of its own entry
};

// Never destroyed: a thread may end while the process's statics are destroyed.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// Joins the threads whose jobs have returned (never the calling thread's own).
void JoinEnded(Registry& r) {
  std::list<Entry> ended;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    for (auto it = r.entries.begin(); it != r.entries.end();) {
      auto next = std::next(it);
      if (it->ended && it->thread.get_id() != std::this_thread::get_id())
        ended.splice(ended.end(), r.entries, it);
      it = next;
    }
  }
  for (Entry& entry : ended)
    entry.thread.join();
}

}  // namespace

bool StartBackgroundThread(std::function<void()> job, std::function<void()> stop) {
  Registry& r = TheRegistry();
  // A long run starts many: the ended ones go first.
  JoinEnded(r);
  std::lock_guard<std::mutex> guard(r.lock);
  const auto entry = r.entries.emplace(r.entries.end());
  entry->stop = std::move(stop);
  try {
    // Started under the lock, so the thread finds its entry filled in when it ends.
    entry->thread = std::thread([&r, entry, job = std::move(job)]() mutable {
      {
        // What the job holds goes before the thread counts as ended.
        const std::function<void()> mine = std::move(job);
        mine();
      }
      {
        std::lock_guard<std::mutex> ending(r.lock);
        entry->ended = true;
        entry->stop = nullptr;
      }
      r.changed.notify_all();
    });
  } catch (const std::system_error&) {
    r.entries.erase(entry);
    return false;
  }
  return true;
}

namespace {

// Marks the entries of threads that let themselves go as ended once the thread's own exit
// destroys it: only then is what their callers still destroy on the way out gone (a
// downloader's connection closed, a read-ahead joined), so joining waits for the return alone.
class EndOfThisThread {
 public:
  void Watch(std::list<Entry>::iterator entry) { entries_.push_back(entry); }
  ~EndOfThisThread() {
    Registry& r = TheRegistry();
    {
      std::lock_guard<std::mutex> guard(r.lock);
      for (std::list<Entry>::iterator entry : entries_)
        entry->ended = true;
    }
    r.changed.notify_all();
  }

 private:
  std::vector<std::list<Entry>::iterator> entries_;
};

}  // namespace

void LetGoEndingThread(std::thread thread) {
  if (!thread.joinable())
    return;
  const bool own = thread.get_id() == std::this_thread::get_id();
  Registry& r = TheRegistry();
  std::list<Entry>::iterator entry;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    entry = r.entries.emplace(r.entries.end());
    entry->thread = std::move(thread);
    entry->ended = !own;
  }
  if (own) {
    thread_local EndOfThisThread end;
    end.Watch(entry);
  }
  r.changed.notify_all();
}

bool EndBackgroundThreads(std::chrono::milliseconds deadline) {
  Registry& r = TheRegistry();
  const auto until = std::chrono::steady_clock::now() + deadline;
  std::vector<std::function<void()>> stops;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    for (const Entry& entry : r.entries)
      if (!entry.ended && entry.stop)
        stops.push_back(entry.stop);
  }
  // Outside the lock: a stop may wait for its job, which takes the lock as it ends.
  for (const std::function<void()>& stop : stops)
    stop();
  {
    std::unique_lock<std::mutex> guard(r.lock);
    r.changed.wait_until(guard, until, [&r] {
      for (const Entry& entry : r.entries)
        if (!entry.ended)
          return false;
      return true;
    });
  }
  JoinEnded(r);
  std::lock_guard<std::mutex> guard(r.lock);
  return r.entries.empty();
}

size_t BackgroundThreadsForTesting() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.entries.size();
}

}  // namespace platform
