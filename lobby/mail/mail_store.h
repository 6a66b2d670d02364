// The player's mails on disk, one folder per account below the program's "mail/" folder:
//   mail.ini      [mail] mails = the ids in the list's order, "%d" joined by ","
//   <id>.mail     the 108-byte record (attachments never stored: the server owns them)
//   <id>.html     the body behind a fixed style prefix, as the server sent it
// Every write replaces its file through a temporary file and a rename. A record that
// cannot be read is skipped with a log line and never takes the others with it. An
// account that is not one plain path component opens no store, and a mail id below 1
// (0 names the reader's empty page) never reaches a path. The store is bounded by what
// its index can list (1023 characters, at most kMaxStoredMails ids): the files of mails
// beyond it, which could never be loaded again, are removed when the index is written;
// mails with an unclaimed attachment are the last to go.
//
// User-interface thread only (one store per mail window).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lobby/mail/mail_view.h"

namespace lobby {

inline constexpr size_t kMailRecordSize = 108;
// What the index can list: 1023 characters of the value are read.
inline constexpr size_t kMaxStoredMails = 512;
inline constexpr size_t kMailIndexChars = 1023;
inline constexpr char kMailBodyPrefix[] = "<body style=\"background:#048B9C;";

// The record's file bytes: little-endian, texts NUL-filled, the attachment part zero.
std::string EncodeMailRecord(const MailRecord& record);
// The record held by the first 108 bytes; none when fewer. Texts are cut at their last
// byte, the attachment part is read as zero.
std::optional<MailRecord> DecodeMailRecord(std::string_view bytes);
// The body file's bytes.
std::string MailBodyFile(std::string_view body);
// The page the reader shows for a body file: the file as it stands when the body closes
// the prefix's open style attribute and tag itself (a quote before any '<' or '>', and
// then '>' before any '<', as in "color:#fff;\">Hi"), else with the attribute and the tag
// closed first, so that a body such as "<p>..." or plain text with a quote is shown rather
// than read as the attribute.
std::string MailReaderPage(std::string_view bodyFile);
// The index value of `ids` (all of them), and the ids of a value (the first kMailIndexChars
// characters, ids below 1 and repeats left out, at most kMaxStoredMails).
std::string MailIndexValue(const std::vector<int32_t>& ids);
std::vector<int32_t> ParseMailIndex(std::string_view value);

class CMailStore {
 public:
  // The store of `account` below `mailRoot` (the program's "mail/" folder, which is made
  // when missing, as is the account's folder and an empty index). False, and no store,
  // when the account is not a plain path component or a folder cannot be made.
  bool Open(const std::string& mailRoot, const std::string& account);
  bool IsOpen() const { return !folder_.empty(); }
  // The account's folder (ends with '/'), empty while closed.
  const std::string& Folder() const { return folder_; }

  // The stored mails in index order; an id without a readable record is left out.
  std::vector<MailRecord> Load() const;
  // Each false when the store is closed, the id is below 1 or the file cannot be written.
  bool SaveBody(int32_t mailId, std::string_view body) const;
  bool SaveRecord(const MailRecord& record) const;
  // Writes the ids the index can list, in their order, and removes the others' files. Over
  // what it can list, ids leave from the end, passing over those in `unclaimed` (mails whose
  // attachment is not taken yet) while any other is left. `dropped`, when given, receives
  // the ids that did not fit (their files are gone).
  bool SaveIndex(const std::vector<int32_t>& ids, std::vector<int32_t>* dropped = nullptr,
                 const std::vector<int32_t>& unclaimed = {}) const;
  // Removes both files of a mail; a missing file is no error.
  void Delete(int32_t mailId) const;
  // The body file's path (empty when closed or for an id below 1).
  std::string BodyPath(int32_t mailId) const;

 private:
  std::string PathOf(int32_t mailId, const char* extension) const;
  std::string IndexPath() const { return folder_ + "mail.ini"; }

  std::string folder_;
};

}  // namespace lobby
