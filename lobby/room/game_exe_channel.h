// The room window's copied-data channel with a game that runs as its own program: the
// program the room started says hello with the marker and gets the player's account and
// password hash (which the lobby server takes as a login, so no other process may have it), it
// may change the gold the lobby shows, ask for the player's data to be refreshed and say
// that its game is over; the room window sends it the player's gold and tells it when it
// is detached. One partner at a time.
//
// The platform delivers only copied data from processes of the same user and vouches for
// the process a sender window belongs to; the channel takes a hello only from a window of
// the process the room started, bounds every record, drops records older than 29 seconds
// or dated ahead, and takes the commands other than hello only from the partner.
//
// User-interface thread of the room window.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "platform/ui/types.h"

namespace lobby::game {

struct ExeGameRecord;

// What the channel needs of the room window and the main window.
class ExeGameHost {
 public:
  virtual ~ExeGameHost() = default;
  // {account, password hash} from the credential store.
  virtual std::pair<std::string, std::string> Credentials() = 0;
  // Mode 0 adds to the player's gold, mode 1 sets it; the wealth views are refreshed.
  virtual void ChangeGold(int32_t mode, int32_t amount) = 0;
  virtual void RequestRefreshInfo(int32_t mask) = 0;
  // Game over: the room window goes back to the game classes and starts its refresh timer
  // (four more refreshes, a second apart: OnRefreshTick).
  virtual void BackToGameClasses() = 0;
  virtual void StartRefreshTimer() = 0;
  virtual void StopRefreshTimer() = 0;
  // The program panel: whether it exists, and hiding it.
  virtual bool HasProgramPanel() = 0;
  virtual void HideProgramPanel() = 0;
  // Sends a record to a program window; false when it could not be delivered.
  virtual bool Send(platform::WindowHandle target, std::span<const uint8_t> record) = 0;
};

class ExeGameChannel {
 public:
  using Clock = std::function<uint32_t()>;
  // `clock` gives seconds since 1970 (low 32 bits); the system clock by default.
  explicit ExeGameChannel(ExeGameHost& host, Clock clock = {});

  // A copied-data message to the room window. Always 0.
  platform::LResult OnCopyData(platform::WindowHandle sender, uint64_t tag,
                               std::span<const uint8_t> data);
  // The player's gold changed: the partner hears of it.
  void SendGold(int32_t gold);
  // The partner is told it is detached and forgotten; the panel hides. Only while the
  // program panel exists.
  void Detach();
  // A tick of the refresh timer after a game over.
  void OnRefreshTick();
  // The process the room started for its game: from now on only a window of it may say
  // hello (none may before a program is started).
  void ExpectProgram(uint32_t processId) { program_ = processId; }

  platform::WindowHandle Partner() const { return partner_; }

 private:
  void OnHello(platform::WindowHandle sender, const ExeGameRecord& record);
  void OnGameOver();
  uint32_t Now() const;

  ExeGameHost& host_;
  Clock clock_;
  platform::WindowHandle partner_ = platform::kNoWindow;
  uint32_t program_ = 0;
  int32_t refreshCount_ = 0;
};

}  // namespace lobby::game
