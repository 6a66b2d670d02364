/*
 * Turns the command line into the wait screen's settings and builds the caption with its dots.
 * ParameterString joins the arguments, ParseSplashyArgs cuts the result into style, seconds and
 * text, and the style then picks the picture and the colour.
 */
#include "companions/splashy_model.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace companions {

int LeadingInt(std::string_view text) {
  // strtoll needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  errno = 0;
  long long v = std::strtoll(copy.c_str(), nullptr, 10);
  if (v > INT_MAX)
    return INT_MAX;
  if (v < INT_MIN)
    return INT_MIN;
  return int(v);
}

std::string ParameterString(int argc, const char* const* argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      out += ' ';
    out += argv[i];
  }
  return out;
}

std::optional<SplashyArgs> ParseSplashyArgs(std::string_view parameter) {
  std::vector<std::string> fields = SplitString(parameter, '#');
  // A '#' inside the caption makes a fourth field, so "0#5#a#b" is refused as a whole.
  if (fields.size() != 3)
    return std::nullopt;
  SplashyArgs args;
  args.style = LeadingInt(fields[0]);
  args.seconds = LeadingInt(fields[1]);
  args.text = fields[2];
  return args;
}

std::string SplashyBackgroundPath(const std::string& programFolder, int style) {
  return programFolder + (style == 0 ? "otherres/bkg_wait.png" : "otherres/bkg_wait_a.png");
}

platform::ColorRef SplashyCaptionColor(int style) {
  return style == 0 ? platform::MakeRgb(255, 255, 255) : platform::MakeRgb(255, 255, 0);
}

std::string CSplashyCountdown::NextCaptionText(const std::string& caption) {
  if (caption.empty())
    return {};
  std::string shown = caption;
  for (int i = 0; i < phase_; ++i)
    shown += kSplashyDotGroup;
  // Wraps after three groups, so the fifth paint shows the bare caption again.
  phase_ = (phase_ + 1) % 4;
  return shown;
}

}  // namespace companions
