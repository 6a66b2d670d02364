#include "platform/ui/native_child.h"

#include <algorithm>

namespace platform {
namespace {

std::vector<NativeChild*>& Registry() {
  static std::vector<NativeChild*> children;
  return children;
}

std::string& DisplayName() {
  static std::string name;
  return name;
}

}  // namespace

void RegisterNativeChild(NativeChild* child) {
  auto& children = Registry();
  if (std::find(children.begin(), children.end(), child) == children.end())
    children.push_back(child);
}

void UnregisterNativeChild(NativeChild* child) {
  auto& children = Registry();
  children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

const std::vector<NativeChild*>& NativeChildren() {
  return Registry();
}

void SetNativeDisplay(const std::string& name) {
  DisplayName() = name;
}

const std::string& NativeDisplay() {
  return DisplayName();
}

}  // namespace platform
