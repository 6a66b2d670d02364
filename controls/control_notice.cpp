/*
 * Keeps one process-wide message function in a static; ShowNotice calls it when it is set and
 * writes to stderr when it is empty.
 */
#include "controls/control_notice.h"

#include <cstdio>
#include <utility>

namespace controls {
namespace {
NoticeFunction& Function() {
  static NoticeFunction f;
  return f;
}
}  // namespace

void SetNoticeFunction(NoticeFunction function) {
  Function() = std::move(function);
}

void ShowNotice(const std::string& gbkText) {
  if (Function())
    Function()(gbkText);
  else
    std::fprintf(stderr, "control notice: %s\n", gbkText.c_str());
}

}  // namespace controls
