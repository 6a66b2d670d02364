// What the wait screen shows and when it ends, apart from any window: its command line,
// its fixed look and the countdown with the moving dots. Used by the wait screen's window
// on its user-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "utility/text/text_format.h"

namespace companions {

// The one parameter string "style#seconds#text".
struct SplashyArgs {
  int style = 0;     // 0: the plain background and white text; anything else the second look
  int seconds = 0;   // 0 or below: the screen never ends by itself
  std::string text;  // GBK caption, byte for byte; may be empty
};

// Splits `text` at every `separator` (the support library's: empty pieces stay, the last
// piece counts, an empty text gives none).
using ::SplitString;

// The decimal value at the start of `text` ("12abc" 12, "abc" 0, "-3" -3), clamped to int.
int LeadingInt(std::string_view text);

// The parameter string of a command line: the arguments after the program name joined by
// blanks (the lobby passes exactly one).
std::string ParameterString(int argc, const char* const* argv);

// The three fields; nullopt unless the string holds exactly three "#" fields.
std::optional<SplashyArgs> ParseSplashyArgs(std::string_view parameter);

// Fixed look of the wait screen.
inline constexpr char kSplashyMutexName[] = "晴川乐园加载框";
inline constexpr char kSplashyCaptionFont[] = "微软雅黑,22,0";
inline constexpr char kSplashyDotGroup[] = "  . ";
inline constexpr platform::Rect kSplashyCaptionRect{90, 25, 330, 47};
inline constexpr int kSplashyRepaintTimer = 10001;    // every 500 ms
inline constexpr int kSplashyCountdownTimer = 10002;  // every 1000 ms
inline constexpr int kSplashyRepaintMs = 500;
inline constexpr int kSplashyCountdownMs = 1000;

// The background picture below the program folder (which ends with '/').
std::string SplashyBackgroundPath(const std::string& programFolder, int style);
// White for style 0, yellow for every other style.
platform::ColorRef SplashyCaptionColor(int style);

// The countdown and the dot phase of one wait screen.
class CSplashyCountdown {
 public:
  explicit CSplashyCountdown(int seconds) : remaining_(seconds) {}

  // One countdown tick: true when the remaining seconds reach exactly 0, the moment the
  // screen ends itself. A start at 0 or below never reaches 0 again.
  bool OnSecond() {
    --remaining_;
    return remaining_ == 0;
  }
  int Remaining() const { return remaining_; }

  // The text one paint shows: the caption and `phase` dot groups, after which the phase
  // moves on (0, 1, 2, 3, 0, ...). An empty caption shows nothing and keeps the phase.
  std::string NextCaptionText(const std::string& caption);
  int DotPhase() const { return phase_; }

 private:
  int remaining_;
  int phase_ = 0;
};

}  // namespace companions
