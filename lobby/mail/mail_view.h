// The player's mails as the lobby's handlers see them, and the mail store's record. The
// mail box sets this port in LobbyViews once it is opened for the account.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

// A mail record of the mail store: 108 bytes on disk.
struct MailRecord {
  int32_t id = 0;
  char title[33] = {};
  int32_t value1 = 0;
  int32_t value2 = 0;
  char text2[22] = {};
  int32_t value3 = 0;
  int32_t value4 = 0;
  int32_t attachmentCount = 0;
  int32_t attachments[3][2] = {};
};

// A mail as it arrived: the record and its body.
struct PendingMail {
  MailRecord record;
  std::string body;
};

class IMailView {
 public:
  virtual ~IMailView() = default;
  virtual void OnAttachmentTaken(int32_t mailId) = 0;
  virtual void Add(const MailRecord& record) = 0;
  virtual void SaveBody(int32_t mailId, const std::string& body) = 0;
  virtual void SaveRecord(const MailRecord& record) = 0;
  virtual void SaveIndex() = 0;
};

}  // namespace lobby
