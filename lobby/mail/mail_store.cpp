#include "lobby/mail/mail_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "base/log_thread.h"
#include "platform/files.h"
#include "utility/files/ini_profile.h"
#include "utility/text/gbk_text.h"

namespace lobby {

namespace {

using Base::CLogThread;

constexpr size_t kTitleAt = 4, kSpare1At = 40, kSpare2At = 44, kSenderAt = 48, kTimeAt = 72,
                 kReadAt = 76;
// A record file larger than this is not a record.
constexpr size_t kMaxRecordFile = 4096;

void PutI32(std::string& out, size_t at, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (size_t i = 0; i < 4; ++i)
    out[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

int32_t GetI32(std::string_view in, size_t at) {
  uint32_t u = 0;
  for (size_t i = 0; i < 4; ++i)
    u |= uint32_t(uint8_t(in[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

template <size_t N>
void PutText(std::string& out, size_t at, const char (&field)[N]) {
  std::memcpy(out.data() + at, field, strnlen(field, N - 1));
}

template <size_t N>
void GetText(std::string_view in, size_t at, char (&field)[N]) {
  std::memcpy(field, in.data() + at, N);
  field[N - 1] = 0;
}

}  // namespace

std::string EncodeMailRecord(const MailRecord& record) {
  std::string out(kMailRecordSize, '\0');
  PutI32(out, 0, record.id);
  PutText(out, kTitleAt, record.title);
  PutI32(out, kSpare1At, record.value1);
  PutI32(out, kSpare2At, record.value2);
  PutText(out, kSenderAt, record.text2);
  PutI32(out, kTimeAt, record.value3);
  PutI32(out, kReadAt, record.value4);
  return out;
}

std::optional<MailRecord> DecodeMailRecord(std::string_view bytes) {
  if (bytes.size() < kMailRecordSize)
    return std::nullopt;
  MailRecord r;
  r.id = GetI32(bytes, 0);
  GetText(bytes, kTitleAt, r.title);
  r.value1 = GetI32(bytes, kSpare1At);
  r.value2 = GetI32(bytes, kSpare2At);
  GetText(bytes, kSenderAt, r.text2);
  r.value3 = GetI32(bytes, kTimeAt);
  r.value4 = GetI32(bytes, kReadAt);
  return r;
}

std::string MailBodyFile(std::string_view body) {
  return kMailBodyPrefix + std::string(body);
}

std::string MailReaderPage(std::string_view bodyFile) {
  const std::string_view prefix = kMailBodyPrefix;
  if (bodyFile.substr(0, prefix.size()) != prefix)
    return std::string(bodyFile);
  const std::string_view body = bodyFile.substr(prefix.size());
  // A body that goes on with the style (more CSS, then the quote) closes the attribute and
  // the tag itself: its quote comes before any tag bracket and is followed, after blanks at
  // most, by the tag's '>' (`color:#fff;">Hi`). A quote in plain text ("他说\"你好\"",
  // `a "b" > c`) is the text's own.
  const size_t quote = body.find('"');
  if (quote != std::string_view::npos && quote < body.find_first_of("<>")) {
    const size_t next = body.find_first_not_of(" \t\r\n", quote + 1);
    if (next != std::string_view::npos && body[next] == '>')
      return std::string(bodyFile);
  }
  // Appended to one string made to size: g++ 12 sees the temporaries of `a + "..." + b`
  // through char_traits' copy and warns falsely (-Warray-bounds) where the C++ library's
  // headers come precompiled.
  std::string page;
  page.reserve(prefix.size() + 2 + body.size());
  page.append(prefix).append("\">").append(body);
  return page;
}

std::string MailIndexValue(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) {
    if (!out.empty())
      out += ',';
    out += std::to_string(id);
  }
  return out;
}

std::vector<int32_t> ParseMailIndex(std::string_view value) {
  value = value.substr(0, std::min(value.size(), kMailIndexChars));
  std::vector<int32_t> ids;
  std::set<int32_t> seen;
  size_t start = 0;
  while (start <= value.size() && ids.size() < kMaxStoredMails) {
    size_t end = value.find(',', start);
    if (end == std::string_view::npos)
      end = value.size();
    const std::string piece(value.substr(start, end - start));
    const int32_t id = std::atoi(piece.c_str());
    if (id > 0 && seen.insert(id).second)
      ids.push_back(id);
    start = end + 1;
  }
  return ids;
}

bool CMailStore::Open(const std::string& mailRoot, const std::string& account) {
  folder_.clear();
  if (!Utility::IsPlainPathComponent(account)) {
    CLogThread::Write(CLogThread::kError, "mail store: the account is no plain folder name");
    return false;
  }
  std::string root = mailRoot;
  if (!root.empty() && root.back() != '/')
    root += '/';
  const std::string folder = root + account + "/";
  for (const std::string& f : {root, folder}) {
    if (!platform::IsDirectory(f) && !platform::MakeDirectory(f)) {
      CLogThread::Writef(CLogThread::kError, "mail store: cannot make %s", f.c_str());
      return false;
    }
  }
  folder_ = folder;
  if (!platform::PathExists(IndexPath()))
    SaveIndex({});
  return true;
}

std::vector<MailRecord> CMailStore::Load() const {
  std::vector<MailRecord> mails;
  if (!IsOpen())
    return mails;
  for (int32_t id : ParseMailIndex(IniGetString("mail", "mails", IndexPath()))) {
    std::string bytes;
    const std::string path = PathOf(id, "mail");
    if (!platform::ReadWholeFile(path, &bytes, kMaxRecordFile)) {
      // Listed, never written or removed: it leaves the index at its next write. Something
      // there that cannot be read is damage, and said so.
      if (platform::PathExists(path))
        CLogThread::Writef(CLogThread::kError, "mail store: %s cannot be read and is skipped",
                           path.c_str());
      continue;
    }
    std::optional<MailRecord> record = DecodeMailRecord(bytes);
    if (!record || record->id != id) {
      CLogThread::Writef(CLogThread::kError, "mail store: %s is damaged and skipped", path.c_str());
      continue;
    }
    mails.push_back(*record);
  }
  return mails;
}

bool CMailStore::SaveBody(int32_t mailId, std::string_view body) const {
  const std::string path = PathOf(mailId, "html");
  return !path.empty() && platform::WriteWholeFile(path, MailBodyFile(body));
}

bool CMailStore::SaveRecord(const MailRecord& record) const {
  const std::string path = PathOf(record.id, "mail");
  return !path.empty() && platform::WriteWholeFile(path, EncodeMailRecord(record));
}

bool CMailStore::SaveIndex(const std::vector<int32_t>& ids, std::vector<int32_t>* dropped,
                           const std::vector<int32_t>& unclaimed) const {
  if (!IsOpen())
    return false;
  std::vector<int32_t> kept;
  size_t length = 0;
  auto lengthOf = [&](int32_t id) { return std::to_string(id).size(); };
  std::vector<int32_t> gone;
  for (int32_t id : ids) {
    if (id < 1) {
      gone.push_back(id);
      continue;
    }
    length += lengthOf(id) + (kept.empty() ? 0 : 1);
    kept.push_back(id);
  }
  // Over what the index can list, mails leave from the end of the list (the oldest read
  // ones first), but a mail whose attachment is unclaimed only when nothing else is left:
  // its attachment would be lost with it.
  auto isUnclaimed = [&](int32_t id) {
    return std::find(unclaimed.begin(), unclaimed.end(), id) != unclaimed.end();
  };
  auto fits = [&] { return kept.size() <= kMaxStoredMails && length <= kMailIndexChars; };
  while (!fits()) {
    auto claimed =
        std::find_if(kept.rbegin(), kept.rend(), [&](int32_t id) { return !isUnclaimed(id); });
    auto victim = claimed != kept.rend() ? std::prev(claimed.base()) : std::prev(kept.end());
    length -= lengthOf(*victim) + (kept.size() > 1 ? 1 : 0);
    gone.push_back(*victim);
    kept.erase(victim);
  }
  for (int32_t id : gone) {
    Delete(id);
    if (dropped)
      dropped->push_back(id);
  }
  return IniWriteString("mail", "mails", MailIndexValue(kept), IndexPath());
}

void CMailStore::Delete(int32_t mailId) const {
  for (const char* extension : {"mail", "html"}) {
    const std::string path = PathOf(mailId, extension);
    if (!path.empty() && platform::PathExists(path))
      platform::RemoveFile(path);
  }
}

std::string CMailStore::BodyPath(int32_t mailId) const {
  return PathOf(mailId, "html");
}

std::string CMailStore::PathOf(int32_t mailId, const char* extension) const {
  if (!IsOpen() || mailId < 1)
    return {};
  return folder_ + std::to_string(mailId) + "." + extension;
}

}  // namespace lobby
