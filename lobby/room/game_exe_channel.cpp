/*
 * Turns copied-data records from a game that runs as its own program into calls on the
 * ExeGameHost. A record has to parse and be fresh before its command counts. A hello from the
 * process named through ExpectProgram makes the sending window the partner, and the other commands
 * are then taken from that window alone. When Detach lets a partner go it also forgets the
 * process, so ExpectProgram must run again before another hello can succeed.
 */
#include "lobby/room/game_exe_channel.h"

#include <ctime>

#include "games/sdk/exe_game_msg.h"

namespace lobby::game {

ExeGameChannel::ExeGameChannel(ExeGameHost& host, Clock clock)
    : host_(host), clock_(std::move(clock)) {}

uint32_t ExeGameChannel::Now() const {
  return clock_ ? clock_() : uint32_t(std::time(nullptr));
}

platform::LResult ExeGameChannel::OnCopyData(platform::WindowHandle sender, uint64_t tag,
                                             std::span<const uint8_t> data) {
  if (sender == platform::kNoWindow || tag != EXEGAME_COPYDATA_TAG)
    return 0;
  const uint32_t now = Now();
  std::optional<ExeGameRecord> record = ReadExeGameRecord(data);
  if (!record || !IsFreshExeGameRecord(record->time, now))
    return 0;
  if (record->command == EXEGAME_HELLO) {
    OnHello(sender, *record);
    return 0;
  }
  if (sender != partner_)
    return 0;
  switch (record->command) {
    case EXEGAME_SETGOLD:
      // The mode at byte 8 and the amount at byte 12 take four bytes each, hence at least 16; any
      // other mode is ignored.
      if (record->size >= 16 && (record->Int(8) == 0 || record->Int(8) == 1))
        host_.ChangeGold(record->Int(8), record->Int(12));
      break;
    case EXEGAME_REFRESH:
      if (record->size >= 12)
        host_.RequestRefreshInfo(ExeRefreshMask(record->Int(8)));
      break;
    case EXEGAME_OVER:
      OnGameOver();
      break;
    default:
      break;
  }
  return 0;
}

void ExeGameChannel::OnHello(platform::WindowHandle sender, const ExeGameRecord& record) {
  constexpr size_t kMarker = sizeof kExeGameHelloMarker;  // with its zero
  if (record.size < 8 + kMarker || record.Text(8, kMarker) != kExeGameHelloMarker)
    return;
  // Until ExpectProgram has run, program_ is 0 and no hello passes, whatever the process lookup
  // gives.
  if (program_ == 0 || platform::ProcessOfHandle(sender) != program_)
    return;
  const uint32_t now = Now();
  if (partner_ != platform::kNoWindow)
    host_.Send(partner_, BuildExeDetach(now));
  partner_ = sender;
  const auto [account, hash] = host_.Credentials();
  host_.Send(partner_, BuildExeHelloReply(now, account, hash));
}

void ExeGameChannel::OnGameOver() {
  host_.RequestRefreshInfo(27);
  // Reset before the timer starts, so each game over gets its full run of ticks.
  refreshCount_ = 0;
  host_.StartRefreshTimer();
  host_.BackToGameClasses();
  Detach();
}

void ExeGameChannel::OnRefreshTick() {
  host_.RequestRefreshInfo(27);
  // Ticks 1 to 3 leave the timer running; the fourth brings the count to 4 and stops it.
  if (++refreshCount_ > 3)
    host_.StopRefreshTimer();
}

void ExeGameChannel::SendGold(int32_t gold) {
  if (partner_ != platform::kNoWindow)
    host_.Send(partner_, BuildExeGold(Now(), gold));
}

void ExeGameChannel::Detach() {
  if (!host_.HasProgramPanel())
    return;
  if (partner_ != platform::kNoWindow) {
    host_.Send(partner_, BuildExeDetach(Now()));
    partner_ = platform::kNoWindow;
    // The program is done with: neither it nor a later process given its id may say hello
    // again and be handed the credentials.
    program_ = 0;
  }
  host_.HideProgramPanel();
}

}  // namespace lobby::game
