/*
 * Walks a Lua pattern over a subject to count the steps a match takes, without calling the
 * interpreter. MeasurePatternWork either prices a plain byte search or builds one Walker and
 * repeats the start positions that find, match, gmatch or gsub would try. Inside the Walker, Match
 * counts a step and enters MatchHere, whose capture and repeat helpers call Match again for the
 * rest of the pattern. Steps add up over all start positions, so the budget covers the whole call.
 * Passing the budget or the nesting limit, or meeting a malformed pattern, sets stopped_, which
 * unwinds the recursion and ends the outer loops.
 */
#include "utility/files/lua_pattern_work.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace Utility {

namespace {

constexpr char kEscape = '%';
constexpr int kMaxCaptures = 32;         // the library's own limit
constexpr long long kUnfinished = -1;    // a capture still open
constexpr long long kPositionOnly = -2;  // "()": a position, no text

// One walk of the matcher: the same decisions as the library's, each one counted.
class Walker {
 public:
  // Only pointers are kept, so subject and pattern must outlive the walker. The pattern is passed
  // without its leading '^' anchor.
  Walker(const unsigned char* subject, size_t bytes, const unsigned char* pattern,
         size_t patternBytes, double budget)
      : begin_(subject),
        end_(subject + bytes),
        patternEnd_(pattern + patternBytes),
        budget_(budget) {}

  // Where a match of `p` starting at `s` ends, or null.
  const unsigned char* Match(const unsigned char* s, const unsigned char* p) {
    if (!Step())
      return nullptr;
    // Captures and repeats recurse on the native stack, so the depth is limited as well as the
    // steps. Passing the limit counts as exhausted, not as a malformed pattern.
    if (++depth_ > kMaxPatternNesting) {
      --depth_;
      exhausted_ = true;
      return Stop();
    }
    const unsigned char* result = MatchHere(s, p);
    --depth_;
    return result;
  }

  // Drops the captures of the previous start position; steps_ and stopped_ deliberately carry
  // over.
  void StartAttempt() { level_ = 0; }
  bool Stopped() const { return stopped_; }
  bool Exhausted() const { return exhausted_; }
  double Steps() const { return steps_; }
  const unsigned char* Begin() const { return begin_; }
  const unsigned char* End() const { return end_; }

 private:
  // Counts `count` steps; false (and the walk stops) once they pass the budget.
  bool Step(double count = 1) {
    // The count is added before the test, so the total of an exhausted walk lies above the budget.
    // Reaching the budget exactly is still allowed.
    steps_ += count;
    if (steps_ <= budget_)
      return true;
    exhausted_ = true;
    stopped_ = true;
    return false;
  }

  // The end of the single-character class at `p`; null for a malformed one (the library
  // reports it).
  const unsigned char* ClassEnd(const unsigned char* p) {
    if (p >= patternEnd_)
      return nullptr;
    switch (*p++) {
      case kEscape:
        return p < patternEnd_ ? p + 1 : nullptr;
      case '[':
        if (p < patternEnd_ && *p == '^')
          ++p;
        do {  // the first ']' of a set belongs to it
          // The loop condition leads back here at the pattern's end, so an unclosed set gives null
          // instead of a read beyond it. In "[]a]" the first ']' is consumed before the condition
          // is tested, and the end found is offset 4.
          if (p >= patternEnd_)
            return nullptr;
          if (*p++ == kEscape && p < patternEnd_)
            ++p;
        } while (p >= patternEnd_ || *p != ']');
        return p + 1;
      default:
        return p;
    }
  }

  // An upper-case class letter negates the result: for "%D" and '7' isdigit holds, so the answer
  // is false. A character that names no class stands for itself, as in "%.".
  static bool MatchClass(int c, int cl) {
    bool res;
    switch (std::tolower(cl)) {
      case 'a':
        res = std::isalpha(c);
        break;
      case 'c':
        res = std::iscntrl(c);
        break;
      case 'd':
        res = std::isdigit(c);
        break;
      case 'l':
        res = std::islower(c);
        break;
      case 'p':
        res = std::ispunct(c);
        break;
      case 's':
        res = std::isspace(c);
        break;
      case 'u':
        res = std::isupper(c);
        break;
      case 'w':
        res = std::isalnum(c);
        break;
      case 'x':
        res = std::isxdigit(c);
        break;
      case 'z':
        res = c == 0;
        break;
      default:
        return cl == c;
    }
    return std::isupper(cl) ? !res : res;
  }

  // `p` at '[', `last` at its closing ']'.
  static bool MatchBracketClass(int c, const unsigned char* p, const unsigned char* last) {
    bool sig = true;
    if (p[1] == '^') {
      sig = false;
      ++p;
    }
    while (++p < last) {
      if (*p == kEscape) {
        ++p;
        if (MatchClass(c, *p))
          return sig;
      } else if (p[1] == '-' && p + 2 < last) {
        // A '-' makes a range only with an upper end before the closing ']'; in "[a-]" both
        // characters are literal.
        p += 2;
        if (p[-2] <= c && c <= *p)
          return sig;
      } else if (*p == c) {
        return sig;
      }
    }
    return !sig;
  }

  // False may also mean that the budget ran out, so loops built on this must look at stopped_ too.
  bool SingleMatch(const unsigned char* s, const unsigned char* p, const unsigned char* ep) {
    if (s >= end_ || !Step())
      return false;
    switch (*p) {
      case '.':
        return true;
      case kEscape:
        return MatchClass(*s, p[1]);
      case '[':
        return MatchBracketClass(*s, p, ep - 1);
      default:
        return *p == *s;
    }
  }

  // For "a*ab" on "aaab" the run is 3 long; the rest "ab" fails at offset 3 and matches at offset
  // 2. The count goes down to 0 because the item may be absent.
  const unsigned char* MaxExpand(const unsigned char* s, const unsigned char* p,
                                 const unsigned char* ep) {
    long long i = 0;
    while (SingleMatch(s + i, p, ep))
      ++i;
    for (; i >= 0 && !stopped_; --i) {  // the longest run first, then shorter ones
      if (const unsigned char* res = Match(s + i, ep + 1))
        return res;
    }
    return nullptr;
  }

  // Tries the rest of the pattern before taking each further character, so the shortest run wins.
  const unsigned char* MinExpand(const unsigned char* s, const unsigned char* p,
                                 const unsigned char* ep) {
    while (!stopped_) {
      if (const unsigned char* res = Match(s, ep + 1))
        return res;
      if (!SingleMatch(s, p, ep))
        return nullptr;
      ++s;
    }
    return nullptr;
  }

  // The slot is given back when the rest fails, so that another path can reuse it. A position
  // capture is complete at once, and EndCapture passes over it.
  const unsigned char* StartCapture(const unsigned char* s, const unsigned char* p,
                                    long long what) {
    if (level_ >= kMaxCaptures)
      return Malformed();
    captures_[level_] = {s, what};
    ++level_;
    const unsigned char* res = Match(s, p);
    if (!res)
      --level_;
    return res;
  }

  // Closes the innermost open capture: in "((a)b)" the first ')' ends the second capture. A failed
  // rest reopens it, since a repeat inside may retry with another length.
  const unsigned char* EndCapture(const unsigned char* s, const unsigned char* p) {
    int open = level_ - 1;
    while (open >= 0 && captures_[open].length != kUnfinished)
      --open;
    if (open < 0)
      return Malformed();
    captures_[open].length = s - captures_[open].start;
    const unsigned char* res = Match(s, p);
    if (!res)
      captures_[open].length = kUnfinished;
    return res;
  }

  const unsigned char* MatchBalance(const unsigned char* s, const unsigned char* p) {
    if (p + 1 >= patternEnd_)
      return Malformed();
    // `p` is at the two delimiters. The closing one is tested first below, so when both are the
    // same character its next occurrence ends the run. "(a(b)c)" counts 1, 2, 1, 0 and matches
    // whole.
    if (s >= end_ || *s != *p)
      return nullptr;
    const unsigned char* from = s;
    int open = 1;
    while (++s < end_) {
      if (*s == p[1]) {
        if (--open == 0)
          return Step(double(s - from)) ? s + 1 : nullptr;
      } else if (*s == *p) {
        ++open;
      }
    }
    Step(double(s - from));
    return nullptr;
  }

  const unsigned char* MatchCapture(const unsigned char* s, int digit) {
    const int index = digit - '1';
    // "%1" is index 0, and "%0" gives -1, which is refused here.
    if (index < 0 || index >= level_ || captures_[index].length == kUnfinished)
      return Malformed();
    const long long length = captures_[index].length;
    if (length == kPositionOnly || end_ - s < length)
      return nullptr;
    // Charged before the comparison, so one that would pass the budget is not made.
    if (!Step(double(length)))
      return nullptr;
    return std::memcmp(captures_[index].start, s, size_t(length)) == 0 ? s + length : nullptr;
  }

  // Items without a repeat advance in this loop rather than by recursion, so a long literal
  // pattern adds no nesting.
  const unsigned char* MatchHere(const unsigned char* s, const unsigned char* p) {
    for (;;) {
      if (stopped_)
        return nullptr;
      if (p >= patternEnd_)
        return s;  // the whole pattern matched
      switch (*p) {
        case '(':
          if (p + 1 < patternEnd_ && p[1] == ')')
            return StartCapture(s, p + 2, kPositionOnly);
          return StartCapture(s, p + 1, kUnfinished);
        case ')':
          return EndCapture(s, p + 1);
        case '$':
          if (p + 1 == patternEnd_)
            return s == end_ ? s : nullptr;
          break;
        case kEscape:
          if (p + 1 < patternEnd_ && p[1] == 'b') {
            s = MatchBalance(s, p + 2);
            if (!s)
              return nullptr;
            // Skips "%b" and its two delimiters, which MatchBalance has checked are there.
            p += 4;
            continue;
          }
          if (p + 1 < patternEnd_ && p[1] == 'f') {
            p += 2;
            if (p >= patternEnd_ || *p != '[')
              return Malformed();
            const unsigned char* ep = ClassEnd(p);
            if (!ep)
              return Malformed();
            // Both ends of the subject count as a zero byte. "%f[%a]" on "ab" holds at offset 0
            // and fails at offset 1, where the previous byte is already a letter; no subject byte
            // is consumed.
            const int previous = s == begin_ ? 0 : s[-1];
            const int current = s < end_ ? *s : 0;
            if (MatchBracketClass(previous, p, ep - 1) || !MatchBracketClass(current, p, ep - 1))
              return nullptr;
            p = ep;
            continue;
          }
          if (p + 1 < patternEnd_ && std::isdigit(p[1])) {
            s = MatchCapture(s, p[1]);
            if (!s)
              return nullptr;
            p += 2;
            continue;
          }
          break;
        default:
          break;
      }
      const unsigned char* ep = ClassEnd(p);
      if (!ep)
        return Malformed();
      const bool matched = SingleMatch(s, p, ep);
      const int suffix = ep < patternEnd_ ? *ep : 0;
      switch (suffix) {
        case '?':
          if (matched) {
            if (const unsigned char* res = Match(s + 1, ep + 1))
              return res;
          }
          // The item is absent or taking it failed: go on without it. "a?ab" on "ab" matches only
          // this way.
          p = ep + 1;
          continue;
        case '*':
          return MaxExpand(s, p, ep);
        case '+':
          return matched ? MaxExpand(s + 1, p, ep) : nullptr;
        case '-':
          return MinExpand(s, p, ep);
        default:
          if (!matched)
            return nullptr;
          ++s;
          p = ep;
          continue;
      }
    }
  }

  // Leaves exhausted_ unset, so BoundedPattern goes on to the original function, which reports the
  // error.
  const unsigned char* Malformed() { return Stop(); }
  const unsigned char* Stop() {
    stopped_ = true;
    return nullptr;
  }

  struct Capture {
    const unsigned char* start;
    long long length;
  };

  const unsigned char* begin_;
  const unsigned char* end_;
  const unsigned char* patternEnd_;
  double budget_;
  double steps_ = 0;
  int depth_ = 0;
  int level_ = 0;
  bool stopped_ = false;    // no further step is taken
  bool exhausted_ = false;  // ... because of the budget or the nesting
  Capture captures_[kMaxCaptures] = {};
};

// The library's reading of a 1-based position that may count from the end.
size_t StartOffset(long long init, size_t bytes) {
  // With 10 bytes, -3 becomes position 8, offset 7; 0 and positions before the start give 0, and
  // 20 is cut to 10, an empty rest.
  if (init < 0)
    init += static_cast<long long>(bytes) + 1;
  if (init < 1)
    return 0;
  return static_cast<size_t>(init - 1) > bytes ? bytes : size_t(init - 1);
}

// string.find of a pattern without special characters: a search for its bytes.
PatternWork PlainFind(const char* subject, size_t bytes, const char* pattern, size_t patternBytes,
                      long long init) {
  PatternWork work;
  const size_t from = StartOffset(init, bytes);
  // An upper bound rather than a count: 100 bytes left and a 3-byte pattern cost 300 even when
  // found at once.
  work.steps = double(bytes - from) * double(std::max<size_t>(patternBytes, 1));
  const std::string_view rest(subject + from, bytes - from);
  const size_t at = rest.find(std::string_view(pattern, patternBytes));
  if (at != std::string_view::npos) {
    work.firstStart = from + at + 1;
    work.firstEnd = from + at + patternBytes;
    work.matches = 1;
  }
  return work;
}

}  // namespace

PatternWork MeasurePatternWork(const char* subject, size_t subjectBytes, const char* pattern,
                               size_t patternBytes, PatternCall call, long long init,
                               long long maxReplacements, double budget) {
  // The library reads patterns up to their first zero byte.
  patternBytes = strnlen(pattern, patternBytes);
  if (call == PatternCall::kFind &&
      !std::strpbrk(std::string(pattern, patternBytes).c_str(), "^$*+?.([%-"))
    return PlainFind(subject, subjectBytes, pattern, patternBytes, init);
  const auto* s = reinterpret_cast<const unsigned char*>(subject);
  auto* p = reinterpret_cast<const unsigned char*>(pattern);
  // For gmatch a leading '^' stays in the pattern and is matched as an ordinary character.
  const bool anchor = call != PatternCall::kGmatch && patternBytes > 0 && *p == '^';
  if (anchor) {
    ++p;
    --patternBytes;
  }
  Walker walker(s, subjectBytes, p, patternBytes, budget);
  PatternWork work;
  const unsigned char* from = s;
  switch (call) {
    case PatternCall::kFind:
    case PatternCall::kMatch:
      from += StartOffset(init, subjectBytes);
      for (;; ++from) {
        walker.StartAttempt();
        if (const unsigned char* e = walker.Match(from, p)) {
          work.firstStart = size_t(from - s) + 1;
          work.firstEnd = size_t(e - s);
          work.matches = 1;
          break;
        }
        // The end itself is tried as a start, since a pattern may match empty there.
        if (walker.Stopped() || from >= walker.End() || anchor)
          break;
      }
      break;
    case PatternCall::kGmatch:
      while (from <= walker.End() && !walker.Stopped()) {
        walker.StartAttempt();
        const unsigned char* e = walker.Match(from, p);
        if (e)
          ++work.matches;
        // An empty match moves on one byte, or it would be found again forever. "a*" on "ba"
        // matches at offsets 0, 1 and 2.
        from = e ? (e == from ? e + 1 : e) : from + 1;
      }
      break;
    case PatternCall::kGsub: {
      long long n = 0;
      while (n < maxReplacements && !walker.Stopped()) {
        walker.StartAttempt();
        const unsigned char* e = walker.Match(from, p);
        if (e)
          ++n;
        if (e && e > from)
          from = e;
        else if (from < walker.End())
          ++from;
        else
          break;
        if (anchor)
          break;
      }
      work.matches = n;
      break;
    }
  }
  work.steps = walker.Steps();
  work.exhausted = walker.Exhausted();
  // Results of an unfinished walk are cleared, but its steps stay, because the caller charges them
  // before refusing.
  if (work.exhausted) {
    work.firstStart = work.firstEnd = 0;
    work.matches = 0;
  }
  return work;
}

}  // namespace Utility
