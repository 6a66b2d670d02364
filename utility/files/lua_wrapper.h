// CLuaWrapper: runs one Lua 5.1 script (the game list, the prop, shop and task catalogues,
// panel settings) in a private state and reads the globals it defined by dotted paths such
// as "room01.sub.flag". LuaNode is a table read into memory.
//
// Scripts may come from a downloaded package, so the state offers only the base, string,
// table and math libraries, without the functions that load code (dofile, loadfile, load,
// loadstring) and without newproxy; precompiled chunks are refused. Globals are read raw,
// so a script's metatables cannot run code while the lobby reads its values.
//
// Scripts run on the user-interface thread, so every run (DoFile, DoString, CallFunction)
// is bounded: an instruction budget (counted by a hook, coroutines included), a cap on the
// state's memory (its allocator refuses more) and a deadline of processor time, checked
// from the hook and from the allocator, since time spent inside a library call is no
// instruction; several runs can share one budget of processor time (LuaTimeBudget). The library
// calls that can run long without allocating (string.rep, the pattern functions, table.sort, maxn,
// insert and remove) are bounded by the size of their work, count that work against the instruction
// budget and test the deadline. A script that reaches any bound fails like any script error, and
// the state stays usable. Reading a table into a tree is bounded too, since shared sub-tables could
// make a small state describe an enormous tree.
//
// Numbers read as int are truncated toward zero and clamped to the int range (NaN gives
// 0), so no value of a script reaches an undefined conversion.
//
// A wrapper and its nodes belong to one thread at a time, and so does a LuaTimeBudget (it
// counts the processor time of the thread that runs); nothing else is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

struct lua_State;
typedef int (*lua_CFunction)(lua_State*);

// One node of a table read into memory. A node owns its children and the siblings after
// it; copying a node copies its subtree and that chain of siblings.
class LuaNode {
 public:
  static constexpr uint8_t kNoType = 255;

  LuaNode() = default;
  LuaNode(const LuaNode& other);
  LuaNode& operator=(const LuaNode& other);
  LuaNode(LuaNode&& other) noexcept = default;
  LuaNode& operator=(LuaNode&& other) noexcept;
  ~LuaNode();

  // Frees the children and the siblings and sets the type to kNoType.
  void Clear();
  // Copies of the first child / the next sibling (with everything they own); false when
  // there is none.
  bool GetFirstChild(LuaNode& out) const;
  bool GetNextSibling(LuaNode& out) const;
  // The same without copying, for walking a big table.
  const LuaNode* FirstChild() const { return child_.get(); }
  const LuaNode* NextSibling() const { return next_.get(); }

  // Lua's type code of the value (1 boolean, 3 number, 4 string, 5 table, ...).
  uint8_t Type() const { return type_; }
  // A string key as it is; a number key as its integer value in decimal.
  const std::string& Key() const { return key_; }
  // A boolean as "0"/"1", a number with six decimals ("3.000000"), a string as it is;
  // empty for tables and other types.
  const std::string& Value() const { return value_; }

 private:
  friend class CLuaWrapper;
  // Copies `from` and the siblings after it, each with its subtree.
  static std::unique_ptr<LuaNode> CopyChain(const LuaNode* from);

  uint8_t type_ = kNoType;
  std::string key_;
  std::string value_;
  std::unique_ptr<LuaNode> child_;
  std::unique_ptr<LuaNode> next_;
};

// One argument of CallFunction: a double ("d"), an int ("i") or a text ("s").
struct LuaArg {
  LuaArg(double v) : kind('d'), number(v) {}
  LuaArg(int v) : kind('i'), integer(v) {}
  LuaArg(const char* v) : kind('s'), text(v ? v : "") {}
  char kind;
  double number = 0;
  int integer = 0;
  const char* text = nullptr;
};

// Where one result of CallFunction goes: a double, an int, or a character buffer of a
// given size (the text is cut to fit and always terminated).
struct LuaResult {
  LuaResult(double* v) : kind('d'), number(v) {}
  LuaResult(int* v) : kind('i'), integer(v) {}
  LuaResult(char* buffer, size_t size) : kind('s'), text(buffer), textSize(size) {}
  template <size_t N>
  LuaResult(char (&buffer)[N]) : LuaResult(buffer, N) {}
  char kind;
  double* number = nullptr;
  int* integer = nullptr;
  char* text = nullptr;
  size_t textSize = 0;
};

// The processor time several runs may take together, such as every configuration script of
// one sign-in: each run's deadline is cut to what is left, and what the run took is taken
// off. Once it is spent, a run fails at its first check, so that a series of hostile scripts
// freezes the window once for the budget, not once for each script.
class LuaTimeBudget {
 public:
  explicit LuaTimeBudget(uint32_t milliseconds) : fullNs_(uint64_t(milliseconds) * 1000000u) {}

  // Back to the whole amount.
  void Refill() { leftNs_ = fullNs_; }
  uint64_t LeftNs() const { return leftNs_; }
  void Spend(uint64_t ns) { leftNs_ -= ns < leftNs_ ? ns : leftNs_; }

 private:
  uint64_t fullNs_;
  uint64_t leftNs_ = fullNs_;
};

// Draws the processor time the calling thread spends reading what a script left (the tables
// of a game list, read value by value) on a LuaTimeBudget, so that reading a huge list holds
// the window no longer than running the script could. Spent() charges the time since the
// meter was made or last asked; the rest is charged when it goes. Without a budget the meter
// keeps one of its own of `ownMilliseconds`. One thread.
class LuaReadMeter {
 public:
  LuaReadMeter(LuaTimeBudget* budget, uint32_t ownMilliseconds);
  ~LuaReadMeter();
  LuaReadMeter(const LuaReadMeter&) = delete;
  LuaReadMeter& operator=(const LuaReadMeter&) = delete;

  // True once the budget is spent (and from then on).
  bool Spent();

 private:
  LuaTimeBudget own_;
  LuaTimeBudget* budget_;
  uint64_t lastNs_;
};

class CLuaWrapper {
 public:
  struct Limits {
    // VM instructions one run may execute: about a tenth of a second of a busy loop,
    // hundreds of times what the largest real catalogue needs to build its tables.
    uint64_t instructions = 50'000'000;
    // Bytes the state may hold while a script runs; real catalogues take a few MiB at most.
    size_t memoryBytes = size_t(64) << 20;
    // Bytes (nodes, keys and values) one GetList may copy into a tree.
    size_t treeBytes = size_t(64) << 20;
    // Processor time of the calling thread one run may take: three seconds bound the freeze
    // of the user interface, and leave the memory cap the first bound a growing table meets
    // even on a slow machine.
    uint32_t cpuMilliseconds = 3000;
  };

  // The allocator's and the instruction hook's shared state (internal; lua_wrapper.cpp).
  struct Guard;

  CLuaWrapper();
  virtual ~CLuaWrapper();
  CLuaWrapper(const CLuaWrapper&) = delete;
  CLuaWrapper& operator=(const CLuaWrapper&) = delete;

  // Creates the state with the libraries named above (closing an earlier one). False when
  // no state can be made.
  bool Open();
  void Close();
  lua_State* State() const { return state_; }
  // Takes effect from the next run or read.
  void SetLimits(const Limits& limits);
  const Limits& GetLimits() const;
  // Every later run also draws on `budget` (null: none), which must outlive the wrapper's
  // runs; the run's own deadline still holds.
  void SetSharedBudget(LuaTimeBudget* budget);

  // Load and run a file (a GBK path) or a chunk of text. On an error the Lua message is
  // printed to stdout after "CLuaWrapper::DoFile return Err:" (or "...DoString...") and
  // the result is false; the state stays usable.
  bool DoFile(const std::string& path);
  bool DoString(const std::string& chunk);

  // Dotted-path reads, each looking its keys up in the state (nothing is copied but the
  // value). Out values are written only on success; GetString empties its out text first.
  bool GetInt(const std::string& path, int& out);
  bool GetDouble(const std::string& path, double& out);
  bool GetBool(const std::string& path, bool& out);
  // A text longer than `maxBytes` is cut there (never inside a double-byte character);
  // only what is kept is copied.
  bool GetString(const std::string& path, std::string& out, size_t maxBytes = SIZE_MAX);
  // Reads the global `name` into a node tree: the named table and 8 levels of nested
  // tables; deeper tables are nodes of type table without children.
  bool GetList(const std::string& name, LuaNode& out);

  // Calls the global function `name`. `signature` holds the argument letters, then ">"
  // and the result letters ("ii>i"); `args` and `results` must match them in number and
  // kind. A result of another type than asked leaves its variable unchanged.
  bool CallFunction(const char* name, const char* signature,
                    std::initializer_list<LuaArg> args = {},
                    std::initializer_list<LuaResult> results = {});

  // Store a global; an empty name does nothing.
  void SetGlobalInt(const std::string& name, int value);
  void SetGlobalNumber(const std::string& name, double value);
  void SetGlobalBool(const std::string& name, bool value);
  void SetGlobalString(const std::string& name, const std::string& value);
  void RegisterFunction(const std::string& name, lua_CFunction function);

  // Debugging aids: print one stack slot, or every slot, to stdout.
  void DumpStackEntry(int index);
  void DumpStack();

 private:
  enum class Want { Int, Double, Bool, String };
  bool GetValue(const std::string& path, Want want, std::string& text, double& number, bool& flag,
                size_t maxTextBytes = SIZE_MAX);
  // False when the tree grew past its byte budget (`budget` is what is left).
  static bool ReadTable(lua_State* L, int index, std::unique_ptr<LuaNode>& firstChild, int depth,
                        size_t& budget);
  bool Run(const char* chunk, size_t size, const std::string& chunkName, const char* who);
  const char* FailureText(const char* message) const;

  class ScopedLimits;
  std::unique_ptr<Guard> guard_;
  lua_State* state_ = nullptr;
};
