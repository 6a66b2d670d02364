// Decoding a mixed stream of server messages with the records' readers, as the dispatch
// does: pick the reader by id, read the body into a record. Reports messages/s and bytes/s.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "protocol/msg_ids.h"
#include "protocol/records_recv.h"

namespace {

struct Message {
  int32_t id;
  std::vector<uint8_t> body;
};

// Writes the record into a buffer of the largest body size, then cuts it to the bytes written, so
// the body has the length the record's own Write gives it. The stream points into the vector's
// storage and is not used after the resize.
template <typename R>
Message Encode(int32_t id, const R& r) {
  Message m{id, std::vector<uint8_t>(MAX_MSG_BODY)};
  BinStream s;
  s.Attach(m.body.data(), m.body.size());
  r.Write(s);
  m.body.resize(s.Written());
  return m;
}

// Repeats `fill` byte by byte over the first n - 1 bytes and leaves the last one as it was: n = 13
// writes 12 bytes. The repeat may cut a multibyte character at the end. `fill` must not be empty,
// as its length is the divisor.
void Text(char* field, size_t n, const char* fill) {
  for (size_t i = 0; i + 1 < n; ++i)
    field[i] = fill[i % std::strlen(fill)];
}

// A lobby's typical traffic: results, chat, player updates, a player list page, game bytes.
std::vector<Message> MixedStream() {
  std::vector<Message> out;
  auto result = std::make_unique<MsgResult>();
  result->code = 111001;
  Text(result->text, 61, "登录成功");
  out.push_back(Encode(MSGRESULT, *result));

  auto chat = std::make_unique<MsgChat>();
  Text(chat->senderNickname, 13, "玩家");
  Text(chat->text, 121, "大家好，一起来玩吧 ");
  out.push_back(Encode(MSGCHAT, *chat));

  auto room = std::make_unique<MsgPlayerInfoRoom>();
  Text(room->user.nickname, 13, "玩家");
  room->user.gameInfo.value[PlayerGameInfo::kTable] = 3;
  out.push_back(Encode(MSGPLAYERINFOROOM, *room));

  auto list = std::make_unique<MsgPlayerList>();
  // The count matches the entries filled below; `kind` alternates between 0 and 1 over them.
  list->count = 20;
  for (int i = 0; i < 20; ++i) {
    Text(list->users[i].nickname, 13, "玩家");
    list->users[i].kind = static_cast<uint8_t>(i % 2);
  }
  out.push_back(Encode(MSGPLAYERLIST, *list));

  auto game = std::make_unique<MsgGameMsg>();
  game->length = 256;
  out.push_back(Encode(MSGGAMEMSG, *game));

  auto value = std::make_unique<MsgPlayerValue>();
  out.push_back(Encode(MSGPLAYERVALUE, *value));

  auto tables = std::make_unique<MsgTableList>();
  tables->count = 30;
  for (int i = 0; i < 30; ++i)
    Text(tables->tables[i].text, 17, "桌子");
  out.push_back(Encode(MSGTABLELIST, *tables));

  auto status = std::make_unique<MsgTableStatus>();
  out.push_back(Encode(MSGTABLESTATUS, *status));
  return out;
}

template <typename R>
void ReadInto(const Message& m) {
  // One record for each type R, kept between calls, so the timed loop pays for its construction
  // only once. Each call overwrites the same object, which rules out running this on several
  // threads.
  static R record;  // the dispatch reads into a record of the message's type
  BinStream s(m.body.data(), m.body.size());
  record.Read(s);
  // Lets the record's address escape, so the compiler cannot drop the decoding as unused work.
  benchmark::DoNotOptimize(&record);
}

void BM_DecodeMixedStream(benchmark::State& state) {
  // Encoded before the timed loop, so only the choice of reader and the reading are measured.
  const std::vector<Message> stream = MixedStream();
  size_t bytes = 0;
  for (const auto& m : stream)
    bytes += m.body.size();
  for (auto _ : state) {
    for (const Message& m : stream) {
      // There is no default: a message type added to MixedStream needs a case here, or it would
      // count in the totals without being decoded.
      switch (m.id) {
        case MSGRESULT:
          ReadInto<MsgResult>(m);
          break;
        case MSGCHAT:
          ReadInto<MsgChat>(m);
          break;
        case MSGPLAYERINFOROOM:
          ReadInto<MsgPlayerInfoRoom>(m);
          break;
        case MSGPLAYERLIST:
          ReadInto<MsgPlayerList>(m);
          break;
        case MSGGAMEMSG:
          ReadInto<MsgGameMsg>(m);
          break;
        case MSGPLAYERVALUE:
          ReadInto<MsgPlayerValue>(m);
          break;
        case MSGTABLELIST:
          ReadInto<MsgTableList>(m);
          break;
        case MSGTABLESTATUS:
          ReadInto<MsgTableStatus>(m);
          break;
      }
    }
  }
  // One iteration decodes the whole stream, so its eight messages count as eight items; the bytes
  // are those of the bodies, without the ids.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DecodeMixedStream);

// The cost of the reader alone on the small messages that make up most traffic.
void BM_DecodeResult(benchmark::State& state) {
  auto result = std::make_unique<MsgResult>();
  Text(result->text, 41, "操作成功");
  Message m = Encode(MSGRESULT, *result);
  for (auto _ : state)
    ReadInto<MsgResult>(m);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeResult);

}  // namespace
