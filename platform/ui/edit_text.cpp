#include "platform/ui/edit_text.h"

#include <algorithm>

#include "platform/files.h"

namespace platform {

namespace {
bool IsTrail(unsigned char c) {
  return c >= 0x40 && c <= 0xFE && c != 0x7F;
}
bool IsDigitByte(unsigned char c) {
  return c >= 0x30 && c <= 0x39;
}
// Room a text keeps however short it becomes.
constexpr size_t kKeptRoom = 64 * 1024;
}  // namespace

size_t GbkCharLength(std::string_view text, size_t pos) {
  if (pos >= text.size())
    return 0;
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  if (!IsGbkLeadByte(at(0)) || pos + 1 >= text.size())
    return 1;
  if (IsTrail(at(1)))
    return 2;
  // A character outside GBK is four bytes: lead, digit, lead, digit.
  if (IsDigitByte(at(1)) && pos + 3 < text.size() && IsGbkLeadByte(at(2)) && IsDigitByte(at(3)))
    return 4;
  return 1;
}

namespace {
// A boundary at or before `pos` to read characters on from: just after the last byte before
// it that is a character by itself whatever precedes it (below the digits, or between the
// digits and the trail bytes, or DEL), else the start. Spares reading a long text from its
// start for a position near its end.
size_t SyncBefore(std::string_view text, size_t pos) {
  for (size_t i = pos; i > 0; --i) {
    const auto c = static_cast<unsigned char>(text[i - 1]);
    if (c < 0x30 || (c > 0x39 && c < 0x40) || c == 0x7F)
      return i;
  }
  return 0;
}
}  // namespace

size_t GbkFloorBoundary(std::string_view text, size_t pos) {
  if (pos >= text.size())
    return text.size();
  size_t i = SyncBefore(text, pos);
  while (i < text.size()) {
    size_t n = GbkCharLength(text, i);
    if (i + n > pos)
      return i;
    i += n;
  }
  return text.size();
}

size_t GbkFitPrefix(std::string_view text, size_t maxBytes) {
  if (maxBytes >= text.size())
    return text.size();
  size_t i = 0;
  while (i < text.size()) {
    size_t n = GbkCharLength(text, i);
    if (i + n > maxBytes)
      break;
    i += n;
  }
  return i;
}

size_t GbkCharCount(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i))
    ++count;
  return count;
}

bool IsTypedControl(std::string_view gbk, bool* taken) {
  if (gbk.size() != 1 || static_cast<unsigned char>(gbk[0]) >= 0x20)
    return false;
  *taken = gbk[0] != '\t' && gbk[0] != '\r' && gbk[0] != 0x1B;
  return true;
}

void EditText::SetText(std::string_view gbk) {
  text_.assign(gbk);
  Changed();
  caret_ = anchor_ = 0;
}

void EditText::Changed() {
  ++revision_;
  // A long text replaced by a short one gives its room back.
  if (text_.capacity() >= kKeptRoom && text_.size() < text_.capacity() / 4)
    text_.shrink_to_fit();
}

void EditText::Clamp() {
  caret_ = GbkFloorBoundary(text_, caret_);
  anchor_ = GbkFloorBoundary(text_, anchor_);
}

void EditText::SetSel(long start, long end) {
  const long size = long(text_.size());
  if (start < 0) {
    anchor_ = caret_;
    return;
  }
  if (end < 0 || end > size)
    end = size;
  if (start > size)
    start = size;
  anchor_ = size_t(start);
  caret_ = size_t(end);
  Clamp();
}

void EditText::MoveCaret(size_t pos, bool extend) {
  caret_ = GbkFloorBoundary(text_, pos);
  if (!extend)
    anchor_ = caret_;
}

void EditText::Left(bool extend) {
  if (!extend && HasSelection()) {
    MoveCaret(SelStart(), false);
    return;
  }
  if (caret_ == 0) {
    MoveCaret(0, extend);
    return;
  }
  // The boundary before the caret.
  size_t prev = 0;
  for (size_t i = SyncBefore(text_, caret_ - 1); i < caret_; i += GbkCharLength(text_, i))
    prev = i;
  MoveCaret(prev, extend);
}

void EditText::Right(bool extend) {
  if (!extend && HasSelection()) {
    MoveCaret(SelEnd(), false);
    return;
  }
  MoveCaret(caret_ + GbkCharLength(text_, caret_), extend);
}

size_t EditText::LineStart(size_t pos) const {
  if (!multiLine_)
    return 0;
  size_t p = text_.rfind('\n', pos == 0 ? std::string::npos : pos - 1);
  if (pos == 0)
    return 0;
  return p == std::string::npos ? 0 : p + 1;
}

size_t EditText::LineEnd(size_t pos) const {
  if (!multiLine_)
    return text_.size();
  size_t p = text_.find('\n', pos);
  return p == std::string::npos ? text_.size() : p;
}

void EditText::Home(bool extend) {
  MoveCaret(LineStart(caret_), extend);
}
void EditText::End(bool extend) {
  MoveCaret(LineEnd(caret_), extend);
}

bool EditText::Insert(std::string_view gbk) {
  if (readOnly_)
    return false;
  std::string clean;
  clean.reserve(gbk.size());
  for (size_t i = 0; i < gbk.size();) {
    size_t n = GbkCharLength(gbk, i);
    unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (n == 1 && c < 0x20) {
      if (c == '\n' && multiLine_)
        clean += '\n';
      i += n;
      continue;
    }
    if ((n == 1 && c >= 0x80) || n == 4) {
      // Not GBK: a broken lead byte, or a four-byte GB18030 character that GBK text (and
      // the servers) cannot hold. Neither is stored.
      i += n;
      continue;
    }
    if (digitsOnly_ && !(n == 1 && c >= '0' && c <= '9'))
      return false;
    clean.append(gbk.substr(i, n));
    i += n;
  }
  if (clean.empty())
    return false;
  if (limit_ > 0) {
    const std::string_view selected(text_.data() + SelStart(), SelEnd() - SelStart());
    const size_t kept = LimitedLength(text_) - LimitedLength(selected);
    const size_t room = kept >= limit_ ? 0 : limit_ - kept;
    clean.resize(FitLimitedPrefix(clean, room));
    if (clean.empty())
      return false;
  }
  const size_t start = SelStart();
  text_.replace(start, SelEnd() - start, clean);
  Changed();
  caret_ = anchor_ = start + clean.size();
  return true;
}

size_t EditText::LimitedLength(std::string_view gbk) const {
  // A multi-line text's line break is sent and stored as CR LF: two bytes of the limit.
  const size_t breaks = multiLine_ ? size_t(std::count(gbk.begin(), gbk.end(), '\n')) : 0;
  return gbk.size() + breaks;
}

size_t EditText::FitLimitedPrefix(std::string_view gbk, size_t room) const {
  if (!multiLine_)
    return GbkFitPrefix(gbk, room);
  size_t end = 0;
  for (size_t used = 0; end < gbk.size();) {
    const size_t n = GbkCharLength(gbk, end);
    const size_t counted = gbk[end] == '\n' ? 2 : n;
    if (used + counted > room)
      break;
    used += counted;
    end += n;
  }
  return end;
}

bool EditText::DeleteSelection() {
  if (readOnly_ || !HasSelection())
    return false;
  const size_t start = SelStart();
  text_.erase(start, SelEnd() - start);
  Changed();
  caret_ = anchor_ = start;
  return true;
}

bool EditText::Backspace() {
  if (readOnly_)
    return false;
  if (HasSelection())
    return DeleteSelection();
  if (caret_ == 0)
    return false;
  Left(true);
  return DeleteSelection();
}

bool EditText::Delete() {
  if (readOnly_)
    return false;
  if (HasSelection())
    return DeleteSelection();
  if (caret_ >= text_.size())
    return false;
  Right(true);
  return DeleteSelection();
}

}  // namespace platform
