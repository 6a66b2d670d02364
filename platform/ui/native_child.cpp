/*
 * Holds what the display backend needs to serve native children: the registered children in order
 * of registration, a number for each registration, and the backend's display name. All of it sits
 * in function-local statics, built on first use, with no lock.
 */
#include "platform/ui/native_child.h"

#include <algorithm>
#include <map>

namespace platform {
namespace {

std::vector<NativeChild*>& Registry() {
  static std::vector<NativeChild*> children;
  return children;
}

std::map<const NativeChild*, uint64_t>& Registrations() {
  static std::map<const NativeChild*, uint64_t> registrations;
  return registrations;
}

std::string& DisplayName() {
  static std::string name;
  return name;
}

}  // namespace

void RegisterNativeChild(NativeChild* child) {
  auto& children = Registry();
  if (std::find(children.begin(), children.end(), child) != children.end())
    return;
  children.push_back(child);
  static uint64_t last = 0;
  // The counter only grows, so a child taken out and registered again gets a new number, and 0
  // stays free to mean not registered.
  Registrations()[child] = ++last;
}

void UnregisterNativeChild(NativeChild* child) {
  auto& children = Registry();
  children.erase(std::remove(children.begin(), children.end(), child), children.end());
  Registrations().erase(child);
}

uint64_t NativeChildRegistration(const NativeChild* child) {
  auto it = Registrations().find(child);
  return it == Registrations().end() ? 0 : it->second;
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
