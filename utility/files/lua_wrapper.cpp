#include "utility/files/lua_wrapper.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "utility/files/lua_bounded_calls.h"
#include "utility/files/lua_library.h"
#include "utility/text/gbk_text.h"

using Utility::Lua;

namespace {

// A catalogue script is a few hundred kilobytes; a file past this is refused unread.
constexpr size_t kMaxScriptBytes = size_t(16) << 20;
// The named table and this many levels of nested tables are read into a tree.
constexpr int kMaxNestedTables = 8;
constexpr int kMaxCallValues = 18;

std::string FormatNumber(double value) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%f", value);
  if (n >= 0 && size_t(n) < sizeof buffer)
    return std::string(buffer, size_t(n));
  std::string big(size_t(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%f", value);
  big.resize(size_t(n));
  return big;
}

// The int of a Lua number: truncated toward zero, clamped to the int range, NaN as 0.
int NumberToInt(double value) {
  if (std::isnan(value))
    return 0;
  if (value >= double(INT32_MAX))
    return INT32_MAX;
  if (value <= double(INT32_MIN))
    return INT32_MIN;
  return int(value);
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    if (dot == std::string::npos)
      dot = path.size();
    if (dot > start)
      pieces.push_back(path.substr(start, dot - start));
    start = dot + 1;
  }
  return pieces;
}

// Pushes the global `name` without running metamethods.
void PushGlobalRaw(lua_State* L, const std::string& name) {
  Lua().pushlstring(L, name.data(), name.size());
  Lua().rawget(L, LUA_GLOBALSINDEX);
}

void SetGlobalRaw(lua_State* L, const std::string& name) {
  // value on top
  Lua().pushlstring(L, name.data(), name.size());
  Lua().insert(L, -2);
  Lua().rawset(L, LUA_GLOBALSINDEX);
}

// Writes the scalar value at `index` into the node's value text.
void FillValue(lua_State* L, int index, std::string& value) {
  switch (Lua().type(L, index)) {
    case LUA_TBOOLEAN:
      value = Lua().toboolean(L, index) ? "1" : "0";
      break;
    case LUA_TNUMBER:
      value = FormatNumber(Lua().tonumber(L, index));
      break;
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = Lua().tolstring(L, index, &length);
      value.assign(text, length);
      break;
    }
    default:
      value.clear();
      break;
  }
}

bool ValidType(int type) {
  return type >= LUA_TNIL && type <= LUA_TTHREAD;
}

const char* TypeText(int type) {
  switch (type) {
    case LUA_TNIL:
      return "LUA_TNIL";
    case LUA_TBOOLEAN:
      return "LUA_TBOOLEAN";
    case LUA_TLIGHTUSERDATA:
      return "LUA_TLIGHTUSERDATA";
    case LUA_TNUMBER:
      return "LUA_TNUMBER";
    case LUA_TSTRING:
      return "LUA_TSTRING";
    case LUA_TTABLE:
      return "LUA_TTABLE";
    case LUA_TFUNCTION:
      return "LUA_TFUNCTION";
    case LUA_TUSERDATA:
      return "LUA_TUSERDATA";
    case LUA_TTHREAD:
      return "LUA_TTHREAD";
    default:
      return "LUA_TNONE";
  }
}

}  // namespace

// ---------------------------------------------------------------- LuaNode

std::unique_ptr<LuaNode> LuaNode::CopyChain(const LuaNode* from) {
  std::unique_ptr<LuaNode> head;
  std::unique_ptr<LuaNode>* tail = &head;
  for (const LuaNode* n = from; n; n = n->next_.get()) {
    auto copy = std::make_unique<LuaNode>();
    copy->type_ = n->type_;
    copy->key_ = n->key_;
    copy->value_ = n->value_;
    copy->child_ = CopyChain(n->child_.get());  // recursion only as deep as the nesting
    *tail = std::move(copy);
    tail = &(*tail)->next_;
  }
  return head;
}

LuaNode::LuaNode(const LuaNode& other) {
  *this = other;
}

LuaNode& LuaNode::operator=(const LuaNode& other) {
  if (this == &other)
    return *this;
  // Build the copy first: `other` may live inside this node's own tree.
  std::unique_ptr<LuaNode> child = CopyChain(other.child_.get());
  std::unique_ptr<LuaNode> next = CopyChain(other.next_.get());
  uint8_t type = other.type_;
  std::string key = other.key_;
  std::string value = other.value_;
  Clear();
  type_ = type;
  key_ = std::move(key);
  value_ = std::move(value);
  child_ = std::move(child);
  next_ = std::move(next);
  return *this;
}

LuaNode& LuaNode::operator=(LuaNode&& other) noexcept {
  if (this == &other)
    return *this;
  Clear();
  type_ = other.type_;
  key_ = std::move(other.key_);
  value_ = std::move(other.value_);
  child_ = std::move(other.child_);
  next_ = std::move(other.next_);
  other.type_ = kNoType;
  return *this;
}

LuaNode::~LuaNode() {
  Clear();
}

void LuaNode::Clear() {
  // Siblings are released one by one so that a long list does not recurse.
  std::unique_ptr<LuaNode> next = std::move(next_);
  while (next) {
    std::unique_ptr<LuaNode> after = std::move(next->next_);
    next.reset();
    next = std::move(after);
  }
  child_.reset();
  type_ = kNoType;
  key_.clear();
  value_.clear();
}

bool LuaNode::GetFirstChild(LuaNode& out) const {
  if (!child_)
    return false;
  out = *child_;
  return true;
}

bool LuaNode::GetNextSibling(LuaNode& out) const {
  if (!next_)
    return false;
  out = *next_;
  return true;
}

// ---------------------------------------------------------------- CLuaWrapper

// Shared by the state's allocator and its instruction hook; both reach it through the
// allocator's user data, so coroutines of the state find it too.
struct CLuaWrapper::Guard final : Utility::LuaWorkMeter {
  Limits limits;
  size_t used = 0;         // bytes the state holds
  bool enforcing = false;  // limits apply only while a script runs: the wrapper's own
                           // calls outside a protected run must never meet an error
  uint64_t left = 0;       // instructions left in this run
  bool exhausted = false;
  uint64_t deadlineNs = 0;  // the thread's processor time at which this run ends
  bool timedOut = false;
  LuaTimeBudget* shared = nullptr;  // what this run also draws on, if anything
  unsigned allocations = 0;         // since the allocator last read the time

  // True once this run's processor time is spent (and from then on).
  bool PastDeadline() {
    if (!timedOut && platform::ThreadCpuNs() >= deadlineNs)
      timedOut = true;
    return timedOut;
  }

  void Charge(lua_State* L, double instructions) override;
};

namespace {

// The hook runs every this many instructions.
constexpr int kHookEvery = 1000;
// The allocator reads the time every this many growths, and at every growth this large.
constexpr unsigned kAllocationsPerTimeCheck = 256;
constexpr size_t kLargeAllocation = size_t(64) << 10;

void CountHook(lua_State* L, lua_Debug*);

// The allocator's user data is the guard, passed as the work meter the bounded calls find.
CLuaWrapper::Guard* GuardOf(void* ud) {
  return static_cast<CLuaWrapper::Guard*>(static_cast<Utility::LuaWorkMeter*>(ud));
}

// Ends the run: from now on every instruction of this thread fails, so a pcall in the
// script cannot catch the error and carry on: the instruction after it fails again.
[[noreturn]] void Exhaust(lua_State* L, CLuaWrapper::Guard* guard) {
  guard->exhausted = true;
  Lua().sethook(L, CountHook, LUA_MASKCOUNT, 1);
  Lua().auxError(
      L, guard->timedOut ? "processor time budget exhausted" : "instruction budget exhausted");
  std::abort();  // luaL_error does not return
}

void* LimitedAlloc(void* ud, void* block, size_t oldSize, size_t newSize) {
  auto* guard = GuardOf(ud);
  if (newSize == 0) {
    std::free(block);
    guard->used -= oldSize;
    return nullptr;
  }
  if (guard->enforcing && newSize > oldSize) {
    if (newSize - oldSize >
        guard->limits.memoryBytes - std::min(guard->used, guard->limits.memoryBytes))
      return nullptr;  // Lua raises its memory error in the running script
    // A library call that allocates as it goes (a big gsub, say) is stopped here; the time
    // is read now and then, and for every large block.
    if ((++guard->allocations % kAllocationsPerTimeCheck == 0 ||
         newSize - oldSize >= kLargeAllocation) &&
        guard->PastDeadline())
      return nullptr;
  }
  void* grown = std::realloc(block, newSize);
  if (grown)
    guard->used = guard->used - oldSize + newSize;
  return grown;
}

void CountHook(lua_State* L, lua_Debug*) {
  void* ud = nullptr;
  Lua().getallocf(L, &ud);
  auto* guard = GuardOf(ud);
  if (!guard->enforcing)
    return;
  if (!guard->exhausted && guard->left > uint64_t(kHookEvery) && !guard->PastDeadline()) {
    guard->left -= kHookEvery;
    return;
  }
  Exhaust(L, guard);
}

}  // namespace

void CLuaWrapper::Guard::Charge(lua_State* L, double instructions) {
  if (!enforcing)
    return;
  if (exhausted || left == 0 || PastDeadline())
    Exhaust(L, this);
  left -= instructions >= double(left) ? left : uint64_t(std::max(0.0, instructions));
}

namespace {

int Panic(lua_State* L) {
  std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n",
               Lua().tostring(L, -1) ? Lua().tostring(L, -1) : "?");
  return 0;
}

}  // namespace

// Applies the limits for the length of one run of script code.
class CLuaWrapper::ScopedLimits {
 public:
  ScopedLimits(lua_State* L, Guard& guard)
      : L_(L), guard_(guard), startNs_(platform::ThreadCpuNs()) {
    guard_.left = guard_.limits.instructions;
    guard_.exhausted = false;
    guard_.timedOut = false;
    uint64_t allowedNs = uint64_t(guard_.limits.cpuMilliseconds) * 1000000u;
    if (guard_.shared)
      allowedNs = std::min(allowedNs, guard_.shared->LeftNs());
    guard_.deadlineNs = startNs_ + allowedNs;
    guard_.enforcing = true;
    Lua().sethook(L_, CountHook, LUA_MASKCOUNT, kHookEvery);
  }
  ~ScopedLimits() {
    guard_.enforcing = false;
    Lua().sethook(L_, nullptr, 0, 0);
    if (guard_.exhausted || guard_.timedOut || guard_.used > guard_.limits.memoryBytes / 2)
      Lua().gc(L_, LUA_GCCOLLECT, 0);  // what the failed script left unreachable
    if (guard_.shared)
      guard_.shared->Spend(platform::ThreadCpuNs() - startNs_);
  }

 private:
  lua_State* L_;
  Guard& guard_;
  uint64_t startNs_;
};

namespace {

// The functions of the base library that would let a script load code or make objects
// with finalisers.
const char* const kRemovedGlobals[] = {"dofile",  "loadfile", "load",    "loadstring",
                                       "require", "module",   "newproxy"};

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open) {
  Lua().pushcfunction(L, open);
  Lua().pushstring(L, name);
  Lua().call(L, 1, 0);
}

}  // namespace

LuaReadMeter::LuaReadMeter(LuaTimeBudget* budget, uint32_t ownMilliseconds)
    : own_(ownMilliseconds), budget_(budget ? budget : &own_), lastNs_(platform::ThreadCpuNs()) {}

LuaReadMeter::~LuaReadMeter() {
  Spent();
}

bool LuaReadMeter::Spent() {
  const uint64_t now = platform::ThreadCpuNs();
  budget_->Spend(now - lastNs_);
  lastNs_ = now;
  return budget_->LeftNs() == 0;
}

CLuaWrapper::CLuaWrapper() : guard_(std::make_unique<Guard>()) {}

// A run stopped by its deadline may end in the memory error the allocator raised for it:
// the deadline is what the player's log should name.
const char* CLuaWrapper::FailureText(const char* message) const {
  if (guard_->timedOut)
    return "processor time budget exhausted";
  return message ? message : "";
}

CLuaWrapper::~CLuaWrapper() {
  Close();
}

void CLuaWrapper::SetLimits(const Limits& limits) {
  guard_->limits = limits;
}

const CLuaWrapper::Limits& CLuaWrapper::GetLimits() const {
  return guard_->limits;
}

void CLuaWrapper::SetSharedBudget(LuaTimeBudget* budget) {
  guard_->shared = budget;
}

bool CLuaWrapper::Open() {
  Close();
  guard_->used = 0;
  guard_->enforcing = false;
  // No interpreter, no state: every script then fails as a broken one does.
  if (!Utility::LoadLuaLibrary())
    return false;
  state_ = Lua().newstate(LimitedAlloc, static_cast<Utility::LuaWorkMeter*>(guard_.get()));
  if (!state_)
    return false;
  Lua().atpanic(state_, Panic);
  OpenLibrary(state_, "", Lua().openBase);
  OpenLibrary(state_, LUA_TABLIBNAME, Lua().openTable);
  OpenLibrary(state_, LUA_STRLIBNAME, Lua().openString);
  OpenLibrary(state_, LUA_MATHLIBNAME, Lua().openMath);
  for (const char* name : kRemovedGlobals) {
    Lua().pushnil(state_);
    SetGlobalRaw(state_, name);
  }
  Utility::BoundExpensiveCalls(state_, &guard_->limits.memoryBytes);
  Lua().settop(state_, 0);
  return true;
}

void CLuaWrapper::Close() {
  if (state_)
    Lua().close(state_);
  state_ = nullptr;
}

bool CLuaWrapper::Run(const char* chunk, size_t size, const std::string& chunkName,
                      const char* who) {
  if (!state_)
    return false;
  int status;
  if (size > 0 && chunk[0] == LUA_SIGNATURE[0]) {
    // Precompiled chunks bypass the compiler's checks and can corrupt the interpreter.
    Lua().pushstring(state_, "precompiled chunks are not accepted");
    status = LUA_ERRSYNTAX;
  } else {
    ScopedLimits limits(state_, *guard_);
    status = Lua().auxLoadBuffer(state_, chunk, size, chunkName.c_str());
    if (status == 0)
      status = Lua().pcall(state_, 0, LUA_MULTRET, 0);
  }
  if (status != 0) {
    const char* message = FailureText(Lua().tostring(state_, -1));
    std::printf("CLuaWrapper::%s return Err:%s\n", who, message);
    std::fflush(stdout);
    Lua().pop(state_, 1);
    return false;
  }
  return true;
}

bool CLuaWrapper::DoFile(const std::string& path) {
  if (!state_)
    return false;
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes, kMaxScriptBytes)) {
    std::printf("CLuaWrapper::DoFile return Err:cannot open %s\n", path.c_str());
    std::fflush(stdout);
    return false;
  }
  // A first line starting with "#" is skipped as the stand-alone interpreter does; its
  // line end stays so that line numbers in messages are right.
  size_t start = 0;
  if (!bytes.empty() && bytes[0] == '#') {
    start = bytes.find('\n');
    if (start == std::string::npos)
      start = bytes.size();
  }
  return Run(bytes.data() + start, bytes.size() - start, "@" + path, "DoFile");
}

bool CLuaWrapper::DoString(const std::string& chunk) {
  return Run(chunk.data(), chunk.size(), chunk, "DoString");
}

namespace {

// Pushes t[piece] of the table at `table` without running metamethods: the string key,
// or, when that holds nothing of the type wanted, the number key the piece spells (a
// number key reads as its integer value in decimal).
void PushField(lua_State* L, int table, const std::string& piece, int wantedType) {
  Lua().pushlstring(L, piece.data(), piece.size());
  Lua().rawget(L, table);
  if (Lua().type(L, -1) == wantedType)
    return;
  char* end = nullptr;
  errno = 0;
  const long long number = std::strtoll(piece.c_str(), &end, 10);
  if (errno != 0 || end == piece.c_str() || *end != '\0' || number < INT32_MIN ||
      number > INT32_MAX || std::to_string(number) != piece)
    return;
  Lua().pop(L, 1);
  Lua().pushinteger(L, lua_Integer(number));
  Lua().rawget(L, table);
}

}  // namespace

bool CLuaWrapper::GetValue(const std::string& path, Want want, std::string& text, double& number,
                           bool& flag, size_t maxTextBytes) {
  if (!state_)
    return false;
  std::vector<std::string> pieces = SplitPath(path);
  // A dotted path reaches the named table and as many nested levels as a table read does.
  if (pieces.empty() || pieces.size() > size_t(kMaxNestedTables) + 2 ||
      !Lua().checkstack(state_, 4))
    return false;
  const bool dotted = pieces.size() > 1;
  const int wantedType = want == Want::Bool     ? LUA_TBOOLEAN
                         : want == Want::String ? LUA_TSTRING
                                                : LUA_TNUMBER;
  // Each step looks its one key up in the table before it: nothing of a table is copied,
  // however big the entry it belongs to.
  const int top = Lua().gettop(state_);
  PushGlobalRaw(state_, pieces[0]);
  for (size_t i = 1; i < pieces.size(); ++i) {
    if (Lua().type(state_, -1) != LUA_TTABLE) {
      Lua().settop(state_, top);
      return false;
    }
    PushField(state_, Lua().gettop(state_), pieces[i],
              i + 1 == pieces.size() ? wantedType : LUA_TTABLE);
    Lua().remove(state_, -2);
  }
  bool ok = Lua().type(state_, -1) == wantedType;
  if (ok) {
    switch (want) {
      case Want::Int: {
        // A value inside a table reads as its "%f" text would: an infinity as 0.
        const double value = Lua().tonumber(state_, -1);
        number = double(dotted && std::isinf(value) ? 0 : NumberToInt(value));
        break;
      }
      case Want::Double:
        number = Lua().tonumber(state_, -1);
        if (dotted)  // six decimals, as the text of a table's value has
          number = std::atof(FormatNumber(number).c_str());
        break;
      case Want::Bool:
        flag = Lua().toboolean(state_, -1) != 0;
        break;
      case Want::String: {
        size_t length = 0;
        const char* s = Lua().tolstring(state_, -1, &length);
        // One byte more than asked, so that the cut can tell a whole character at the end.
        text.assign(s, std::min(length, maxTextBytes == SIZE_MAX ? length : maxTextBytes + 1));
        if (length > maxTextBytes)
          text = Utility::CutGbk(text, maxTextBytes);
        break;
      }
    }
  }
  Lua().settop(state_, top);
  return ok;
}

bool CLuaWrapper::GetInt(const std::string& path, int& out) {
  std::string text;
  double number = 0;
  bool flag = false;
  if (!GetValue(path, Want::Int, text, number, flag))
    return false;
  out = NumberToInt(number);
  return true;
}

bool CLuaWrapper::GetDouble(const std::string& path, double& out) {
  std::string text;
  double number = 0;
  bool flag = false;
  if (!GetValue(path, Want::Double, text, number, flag))
    return false;
  out = number;
  return true;
}

bool CLuaWrapper::GetBool(const std::string& path, bool& out) {
  std::string text;
  double number = 0;
  bool flag = false;
  if (!GetValue(path, Want::Bool, text, number, flag))
    return false;
  out = flag;
  return true;
}

bool CLuaWrapper::GetString(const std::string& path, std::string& out, size_t maxBytes) {
  out.clear();
  double number = 0;
  bool flag = false;
  return GetValue(path, Want::String, out, number, flag, maxBytes);
}

bool CLuaWrapper::GetList(const std::string& name, LuaNode& out) {
  if (!state_)
    return false;
  int top = Lua().gettop(state_);
  PushGlobalRaw(state_, name);
  int type = Lua().type(state_, -1);
  if (!ValidType(type)) {
    Lua().settop(state_, top);
    return false;
  }
  LuaNode node;
  node.type_ = uint8_t(type);
  node.key_ = name;
  if (type == LUA_TTABLE) {
    size_t budget = guard_->limits.treeBytes;
    if (!ReadTable(state_, Lua().gettop(state_), node.child_, 0, budget)) {
      std::printf("Lua GetList Err: %s is too large to read\n", name.c_str());
      std::fflush(stdout);
      Lua().settop(state_, top);
      return false;
    }
  } else {
    FillValue(state_, -1, node.value_);
  }
  Lua().settop(state_, top);
  out = std::move(node);
  return true;
}

bool CLuaWrapper::ReadTable(lua_State* L, int index, std::unique_ptr<LuaNode>& firstChild,
                            int depth, size_t& budget) {
  if (depth > kMaxNestedTables || !Lua().checkstack(L, 3))
    return true;
  std::unique_ptr<LuaNode>* tail = &firstChild;
  Lua().pushnil(L);
  while (Lua().next(L, index) != 0) {
    // The key is at -2 and the value at -1; the key is never converted in place, since
    // lua_next needs it as it is.
    int keyType = Lua().type(L, -2);
    int valueType = Lua().type(L, -1);
    if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) {
      if (!ValidType(valueType)) {
        std::printf("Lua GetList Err\n");
      } else {
        auto node = std::make_unique<LuaNode>();
        node->type_ = uint8_t(valueType);
        if (keyType == LUA_TSTRING) {
          size_t length = 0;
          const char* key = Lua().tolstring(L, -2, &length);
          node->key_.assign(key, length);
        } else {
          node->key_ = std::to_string(NumberToInt(Lua().tonumber(L, -2)));
        }
        if (valueType != LUA_TTABLE)
          FillValue(L, -1, node->value_);
        // The caller resets the stack when the walk gives up.
        const size_t cost = sizeof(LuaNode) + node->key_.size() + node->value_.size();
        if (cost > budget)
          return false;
        budget -= cost;
        if (valueType == LUA_TTABLE &&
            !ReadTable(L, Lua().gettop(L), node->child_, depth + 1, budget))
          return false;
        *tail = std::move(node);
        tail = &(*tail)->next_;
      }
    }
    Lua().pop(L, 1);
  }
  return true;
}

bool CLuaWrapper::CallFunction(const char* name, const char* signature,
                               std::initializer_list<LuaArg> args,
                               std::initializer_list<LuaResult> results) {
  if (!state_ || !name || !signature)
    return false;
  // Check the signature and that the given arguments and results match it.
  std::string argLetters, resultLetters;
  bool afterArrow = false;
  bool valid = true;
  for (const char* p = signature; *p; ++p) {
    if (*p == '>') {
      if (afterArrow)
        valid = false;
      afterArrow = true;
    } else if (*p == 'd' || *p == 'i' || *p == 's') {
      (afterArrow ? resultLetters : argLetters) += *p;
    } else {
      valid = false;
    }
  }
  if (valid) {
    valid = argLetters.size() <= size_t(kMaxCallValues) &&
            resultLetters.size() <= size_t(kMaxCallValues) && argLetters.size() == args.size() &&
            resultLetters.size() == results.size();
  }
  if (valid) {
    size_t i = 0;
    for (const LuaArg& a : args)
      valid = valid && a.kind == argLetters[i++];
    i = 0;
    for (const LuaResult& r : results) {
      valid = valid && r.kind == resultLetters[i++];
      if (r.kind == 's')
        valid = valid && r.text && r.textSize > 0;
      if (r.kind == 'd')
        valid = valid && r.number;
      if (r.kind == 'i')
        valid = valid && r.integer;
    }
  }
  if (!valid) {
    std::printf("CallFunction pcall failed :wrong sign\n");
    std::fflush(stdout);
    return false;
  }

  int top = Lua().gettop(state_);
  PushGlobalRaw(state_, name);
  if (Lua().type(state_, -1) != LUA_TFUNCTION) {
    std::printf("CallFunction pcall failed :no function\n");
    std::fflush(stdout);
    Lua().settop(state_, top);
    return false;
  }
  if (!Lua().checkstack(state_, int(args.size()) + int(results.size()) + 2)) {
    std::printf("CallFunction pcall %s: too manyarguments\n", name);
    std::fflush(stdout);
    Lua().settop(state_, top);
    return false;
  }
  for (const LuaArg& a : args) {
    if (a.kind == 'd') {
      Lua().pushnumber(state_, a.number);
    } else if (a.kind == 'i') {
      Lua().pushinteger(state_, a.integer);
    } else {
      Lua().pushstring(state_, a.text);
    }
  }
  int resultCount = int(results.size());
  int status;
  {
    ScopedLimits limits(state_, *guard_);
    status = Lua().pcall(state_, int(args.size()), resultCount, 0);
  }
  if (status != 0) {
    const char* message = FailureText(Lua().tostring(state_, -1));
    std::printf("CallFunction pcall %s: %s\n", name, message);
    std::fflush(stdout);
    Lua().settop(state_, top);
    return false;
  }
  int index = -resultCount;
  for (const LuaResult& r : results) {
    int type = Lua().type(state_, index);
    if (r.kind == 'd' && type == LUA_TNUMBER) {
      *r.number = Lua().tonumber(state_, index);
    } else if (r.kind == 'i' && type == LUA_TNUMBER) {
      *r.integer = NumberToInt(Lua().tonumber(state_, index));
    } else if (r.kind == 's' && (type == LUA_TSTRING || type == LUA_TNUMBER)) {
      size_t length = 0;
      const char* text = Lua().tolstring(state_, index, &length);
      size_t copy = length < r.textSize - 1 ? length : r.textSize - 1;
      std::memcpy(r.text, text, copy);
      r.text[copy] = '\0';
    }
    ++index;
  }
  Lua().settop(state_, top);
  return true;
}

void CLuaWrapper::SetGlobalInt(const std::string& name, int value) {
  if (!state_ || name.empty())
    return;
  Lua().pushinteger(state_, value);
  SetGlobalRaw(state_, name);
}

void CLuaWrapper::SetGlobalNumber(const std::string& name, double value) {
  if (!state_ || name.empty())
    return;
  Lua().pushnumber(state_, value);
  SetGlobalRaw(state_, name);
}

void CLuaWrapper::SetGlobalBool(const std::string& name, bool value) {
  if (!state_ || name.empty())
    return;
  Lua().pushboolean(state_, value ? 1 : 0);
  SetGlobalRaw(state_, name);
}

void CLuaWrapper::SetGlobalString(const std::string& name, const std::string& value) {
  if (!state_ || name.empty())
    return;
  Lua().pushlstring(state_, value.data(), value.size());
  SetGlobalRaw(state_, name);
}

void CLuaWrapper::RegisterFunction(const std::string& name, lua_CFunction function) {
  if (!state_ || name.empty() || !function)
    return;
  Lua().pushcclosure(state_, function, 0);
  SetGlobalRaw(state_, name);
}

namespace {

void PrintScalar(lua_State* L, int index, const std::string& prefix) {
  int type = Lua().type(L, index);
  switch (type) {
    case LUA_TSTRING:
      std::printf("%s]: type=LUA_TSTRING; value=%s\n", prefix.c_str(), Lua().tostring(L, index));
      break;
    case LUA_TBOOLEAN:
      std::printf("%s]: type=LUA_TBOOLEAN; value=%s\n", prefix.c_str(),
                  Lua().toboolean(L, index) ? "true" : "false");
      break;
    case LUA_TNUMBER:
      std::printf("%s]: type=LUA_TNUMBER; value=%s\n", prefix.c_str(),
                  FormatNumber(Lua().tonumber(L, index)).c_str());
      break;
    default:
      std::printf("%s]: type=%s\n", prefix.c_str(), TypeText(type));
      break;
  }
}

// A printable copy of the value at `index` that leaves the slot itself unchanged.
std::string CopyText(lua_State* L, int index) {
  int type = Lua().type(L, index);
  if (type == LUA_TNUMBER)
    return FormatNumber(Lua().tonumber(L, index));
  if (type == LUA_TBOOLEAN)
    return Lua().toboolean(L, index) ? "true" : "false";
  if (type == LUA_TSTRING)
    return Lua().tostring(L, index);
  return TypeText(type);
}

}  // namespace

void CLuaWrapper::DumpStackEntry(int index) {
  if (!state_)
    return;
  std::string prefix = "---------STACK[" + std::to_string(index);
  PrintScalar(state_, index, prefix);
  if (Lua().type(state_, index) != LUA_TTABLE || !Lua().checkstack(state_, 2))
    return;
  int absolute = index > 0 ? index : Lua().gettop(state_) + index + 1;
  int count = 0;
  Lua().pushnil(state_);
  while (Lua().next(state_, absolute) != 0) {
    ++count;
    std::printf("%s:%d]: type=%s; %s = %s\n", prefix.c_str(), count,
                TypeText(Lua().type(state_, -1)), CopyText(state_, -2).c_str(),
                CopyText(state_, -1).c_str());
    Lua().pop(state_, 1);
  }
  std::fflush(stdout);
}

void CLuaWrapper::DumpStack() {
  if (!state_)
    return;
  int top = Lua().gettop(state_);
  for (int i = 1; i <= top; ++i)
    DumpStackEntry(i);
  std::fflush(stdout);
}
