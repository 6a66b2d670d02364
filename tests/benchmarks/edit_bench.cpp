// Clicks in an edit holding a long text, as a player pastes one from another program: a field
// of the login panel's size holding a megabyte, each click with the paint after it, taking
// turns with the same click in the same field holding an account name (`ratio`: the
// megabyte's median time over the short text's). Beside it: a megabyte never seen before
// pasted (laid out whole), and in the megabyte thirty repeats of a key held down and the
// paint after them (the text changes with each: fifteen characters typed, fifteen taken
// back), and a drag across the field, a paint for each move; and the resident memory the
// testers' steps leave: ten thousand characters pasted into the account field, a click in
// the password field and one back into the account field (then the same with a megabyte,
// and after the megabyte is replaced by an account name). Last, a key typed and taken back
// near the start of a megabyte of base64 (no blank, no Chinese character), each keystroke with
// its paint, and the layouts each makes.
//   build/tests/bin/edit_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/gfx/text_layout.h"
#include "platform/process_memory.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "tests/support/paste_over.h"

namespace {

namespace Input = platform::Input;
using platform::Point;

class Owner : public platform::Window {};

// `bytes` of mixed Chinese and ASCII text as a player's text runs, which repeats nothing:
// common Chinese characters, Latin letters and digits, now and then a blank; another seed
// gives another text.
std::string MixedText(size_t bytes, uint32_t seed = 12345) {
  std::string text;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  while (text.size() < bytes) {
    const uint32_t kind = next(10);
    if (kind < 4) {
      text += char(0xB0 + next(40));  // GB2312's first level of Chinese characters
      text += char(0xA1 + next(94));
    } else if (kind < 9) {
      text += char(next(2) ? 'a' + next(26) : '0' + next(10));
    } else {
      text += ' ';
    }
  }
  return text;
}

// `bytes` of base64, as a picture or a key pasted from another program: one word with no
// blank in a megabyte.
std::string Base64Text(size_t bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text(bytes, 'A');
  uint32_t seed = 777;
  for (char& c : text) {
    seed = seed * 1103515245u + 12345u;
    c = kDigits[seed >> 26];  // the top bits: the low ones repeat within a few thousand
  }
  return text;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double MegabytesResident() {
  return double(platform::ResidentBytes()) / (1024.0 * 1024.0);
}

// An account field and a password field, each 300 x 22, in a panel.
struct Panel {
  Owner owner;
  platform::EditControl account, password;

  // `top`: where on the screen (panels side by side must not cover each other).
  explicit Panel(int top = 100) {
    platform::SetScreen({1920, 1080}, {0, 0, 1920, 1040});
    platform::Window::CreateParams p;
    p.rect = {100, top, 420, top + 80};
    p.visible = true;
    owner.Create(p);
    owner.Activate();
    account.CreateEdit(&owner, {10, 10, 310, 32}, 1, {});
    platform::EditControl::Style secret;
    secret.password = true;
    password.CreateEdit(&owner, {10, 42, 310, 64}, 2, secret);
    for (platform::EditControl* e : {&account, &password}) {
      e->SetFont(platform::Font::Create("微软雅黑", 16));
      e->SetColors(platform::MakeRgb(0, 0, 0), platform::MakeRgb(255, 255, 255));
    }
    Settle();
  }
  void Settle() {
    platform::MessageQueue::Current().PumpPending();
    owner.UpdateNow();
  }
  // Pastes over what the field holds, as Ctrl+A, Ctrl+V do.
  void Paste(platform::EditControl& field, const std::string& text) {
    testsupport::PressPasteOver(field, text);
    Settle();
  }
  void Click(platform::EditControl& field, int x) {
    const Point at = field.ClientToScreen(Point{x, 11});
    Input::MouseMove(at);
    Input::ButtonDown(platform::MouseButton::kLeft, at);
    Input::ButtonUp(platform::MouseButton::kLeft, at);
    Settle();
  }
};

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The testers' steps with ten thousand characters, then with a megabyte, from a panel drawn
// once (its fonts loaded).
void BM_MemoryOfTheSteps(benchmark::State& state) {
  for (auto _ : state) {
    Panel panel;
    panel.Paste(panel.account, "player_0123");
    panel.Click(panel.password, 100);
    panel.Click(panel.account, 100);
    const double before = MegabytesResident();
    panel.Paste(panel.account, MixedText(14000));  // ten thousand characters
    panel.Click(panel.password, 100);
    panel.Click(panel.account, 100);
    const double steps = MegabytesResident();
    panel.Paste(panel.account, MixedText(1 << 20));
    panel.Click(panel.password, 100);
    panel.Click(panel.account, 100);
    const double megabyte = MegabytesResident();
    panel.Paste(panel.account, "player_0123");
    const double after = MegabytesResident();
    state.counters["rss_before_mb"] = before;
    state.counters["steps_grew_mb"] = steps - before;
    state.counters["megabyte_grew_mb"] = megabyte - before;
    state.counters["after_megabyte_mb"] = after - before;
  }
}
BENCHMARK(BM_MemoryOfTheSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ClickInAMegabyte(benchmark::State& state) {
  Panel megabyte(100), shortText(300);
  megabyte.Paste(megabyte.account, MixedText(1 << 20));
  shortText.Paste(shortText.account, "player_0123");
  std::vector<double> longMs, shortMs;
  int i = 0;
  for (auto _ : state) {
    const int x = 20 + (i++ % 7) * 40;
    auto start = std::chrono::steady_clock::now();
    megabyte.Click(megabyte.account, x);
    const double onLong = Milliseconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    shortText.Click(shortText.account, x);
    shortMs.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    longMs.push_back(onLong);
    state.SetIterationTime(onLong / 1e3);
  }
  state.counters["click_ms"] = Median(longMs);
  state.counters["short_ms"] = Median(shortMs);
  state.counters["ratio"] = Median(longMs) / std::max(1e-6, Median(shortMs));
}
BENCHMARK(BM_ClickInAMegabyte)->UseManualTime()->Unit(benchmark::kMillisecond);

// A megabyte never seen before pasted over the field's text, with the paint after it.
void BM_PasteAMegabyte(benchmark::State& state) {
  Panel panel;
  uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string text = MixedText(1 << 20, ++seed);
    state.ResumeTiming();
    panel.Paste(panel.account, text);
  }
}
BENCHMARK(BM_PasteAMegabyte)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HeldKeyInAMegabyte(benchmark::State& state) {
  Panel panel;
  panel.Paste(panel.account, MixedText(1 << 20));
  panel.Click(panel.account, 150);
  for (auto _ : state) {
    for (int k = 0; k < 15; ++k)
      Input::Char("k");
    for (int k = 0; k < 15; ++k)
      Input::KeyDown(platform::kKeyBack);
    panel.Settle();
  }
}
BENCHMARK(BM_HeldKeyInAMegabyte)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DragInAMegabyte(benchmark::State& state) {
  Panel panel;
  panel.Paste(panel.account, MixedText(1 << 20));
  panel.Click(panel.account, 150);
  int x = 0;
  const Point down = panel.account.ClientToScreen(Point{20, 11});
  Input::MouseMove(down);
  Input::ButtonDown(platform::MouseButton::kLeft, down);
  for (auto _ : state) {
    x = (x + 37) % 280;
    Input::MouseMove(panel.account.ClientToScreen(Point{20 + x, 11}));
    panel.Settle();
  }
  Input::ButtonUp(platform::MouseButton::kLeft, down);
}
BENCHMARK(BM_DragInAMegabyte)->Unit(benchmark::kMillisecond);

// One keystroke near the start of a megabyte of base64, typed or taken back, with its paint.
void BM_KeyInABase64Megabyte(benchmark::State& state) {
  Panel panel;
  panel.Paste(panel.account, Base64Text(1 << 20));
  Input::KeyDown(platform::kKeyHome);
  panel.Settle();
  panel.Click(panel.account, 60);
  if (panel.account.CaretPos() > 100)
    state.SkipWithError("the caret is not near the start");
  std::vector<double> ms;
  uint64_t layouts = 0;
  bool typed = false;
  for (auto _ : state) {
    const uint64_t before = platform::TextLayoutsMade();
    const auto start = std::chrono::steady_clock::now();
    if (typed)
      Input::KeyDown(platform::kKeyBack);
    else
      Input::Char("k");
    panel.Settle();
    ms.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    layouts += platform::TextLayoutsMade() - before;
    typed = !typed;
    state.SetIterationTime(ms.back() / 1e3);
  }
  state.counters["key_ms"] = Median(ms);
  state.counters["layouts_per_key"] = double(layouts) / double(std::max<size_t>(1, ms.size()));
}
BENCHMARK(BM_KeyInABase64Megabyte)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
