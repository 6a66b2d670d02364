// Loadable modules: a system library loads and gives its symbols; a missing file or symbol
// gives nothing; ownership moves with the object, or leaves it for good when released.
#include <gtest/gtest.h>

#include <utility>

#include "platform/module.h"

namespace {

TEST(Module, ASystemLibraryLoadsAndGivesItsSymbols) {
  platform::Module libm = platform::Module::Load("libm.so.6");
  ASSERT_TRUE(libm.IsLoaded());
  auto* cosine = reinterpret_cast<double (*)(double)>(libm.Symbol("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(libm.Symbol("no_such_symbol_here"), nullptr);
}

TEST(Module, WhatCannotBeLoadedIsEmpty) {
  for (const char* path : {"/nonexistent/module.so", "", "/etc/hostname"}) {
    SCOPED_TRACE(path);
    platform::Module m = platform::Module::Load(path);
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(m.Handle(), nullptr);
    EXPECT_EQ(m.Symbol("cos"), nullptr);
  }
}

TEST(Module, OwnershipMovesWithTheObject) {
  platform::Module first = platform::Module::Load("libm.so.6");
  void* handle = first.Handle();
  ASSERT_NE(handle, nullptr);
  platform::Module second(std::move(first));
  EXPECT_FALSE(first.IsLoaded());
  EXPECT_EQ(second.Handle(), handle);
  platform::Module third;
  third = std::move(second);
  EXPECT_EQ(third.Handle(), handle);
  EXPECT_NE(third.Symbol("cos"), nullptr);
  // Released, the module is the caller's for good and the object empty.
  EXPECT_EQ(third.Release(), handle);
  EXPECT_FALSE(third.IsLoaded());
  EXPECT_NE(platform::ModuleSymbol(handle, "cos"), nullptr);
}

}  // namespace
