// What the mail window asks of the main window: its requests, notices, the mail button's
// badge, the way back and the props' names.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

struct PropInfo;

class IMailHost {
 public:
  virtual ~IMailHost() = default;
  // MSGMARKMAIL: 2 marks the mail read, 3 takes its attachments.
  virtual void RequestMarkMail(int32_t mailId, int16_t operation) = 0;
  virtual bool IsInGame() = 0;
  // A notice with one OK button and the face picture `face`.
  virtual void ShowMailNotice(int32_t face, const std::string& text) = 0;
  // The number on the mail button (the unread mails).
  virtual void SetMailBadge(int unread) = 0;
  // The back button: the room window takes the mail window's place.
  virtual void ShowRoomPanel() = 0;
  // False when the prop is unknown.
  virtual bool FindPropInfo(int32_t propId, PropInfo* info) = 0;
};

}  // namespace lobby
