// Lua tables of the catalogues: a script run under small limits, its table read into a
// tree and by dotted paths.
#include "tests/fuzz/fuzz_target.h"
#include "utility/files/lua_wrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CLuaWrapper* lua = [] {
    auto* wrapper = new CLuaWrapper;
    CLuaWrapper::Limits limits;
    limits.instructions = 200'000;
    limits.memoryBytes = size_t(8) << 20;
    limits.treeBytes = size_t(4) << 20;
    limits.cpuMilliseconds = 200;
    wrapper->SetLimits(limits);
    return wrapper;
  }();
  lua->Open();  // a fresh state for every input
  const std::string chunk(reinterpret_cast<const char*>(data), size);
  lua->DoString(chunk);
  LuaNode tree;
  lua->GetList("t", tree);
  int number = 0;
  std::string text;
  lua->GetInt("t.1.id", number);
  lua->GetString("t.name", text);
  lua->CallFunction("f", "i>i", {1}, {&number});
  return 0;
}
