/*
 * Turns the update messages into fixed-size byte records and back. Each Encode overload drives a
 * RecordWriter, which writes size and id and then the fields; each decoder drives a RecordReader,
 * which skips that head and reads the same fields in the same order. No field carries a tag or
 * length, so the order and widths on both sides must stay equal. MessageId reads the id alone,
 * which tells a receiver which decoder to call.
 */
#include "update/shared/update_messages.h"

#include <algorithm>
#include <cstring>

#include "protocol/bin_stream.h"

namespace UpdateProtocol {

namespace {

// These widths are part of the record layout: changing one shifts every later field and calls for
// new record sizes in the header and the same change in both programs.
constexpr size_t kName = 256;
constexpr size_t kFolder = 1024;
constexpr size_t kShortText = 260;

// Writes a whole record: the head, then the fields in order.
class RecordWriter {
 public:
  // The size must equal the 8-byte head plus all fields written afterwards; for AddServer that is
  // 8 + 1024 + 4 + 4 = 1040. The stream writes straight into bytes_, which therefore must not be
  // resized.
  RecordWriter(uint32_t id, size_t size) : bytes_(size) {
    stream_.Attach(bytes_.data(), bytes_.size());
    stream_.WriteInt32(int32_t(size));
    stream_.WriteInt32(int32_t(id));
  }
  RecordWriter& Int(int32_t v) {
    stream_.WriteInt32(v);
    return *this;
  }
  // A bounded copy padded with zero bytes; a text of the field's width or longer fills it.
  RecordWriter& Text(const std::string& text, size_t width) {
    std::vector<uint8_t> field(width, 0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), width));
    stream_.WriteRaw(field.data(), width);
    return *this;
  }
  // Moves the buffer out, so this is the last call on a writer.
  std::vector<uint8_t> Done() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  BinStream stream_;
};

// Reads the fields after the head.
class RecordReader {
 public:
  // Steps over size and id without comparing them with anything; the caller must already have
  // chosen the right decoder.
  RecordReader(const uint8_t* payload, size_t size) : stream_(payload, size) {
    stream_.ReadInt32();
    stream_.ReadInt32();
  }
  int32_t Int() { return stream_.ReadInt32(); }
  std::string Text(size_t width) {
    std::vector<char> field(width);
    stream_.ReadRaw(field.data(), width);
    // Stops at the first zero byte or at the full width, since a text that fills its field has no
    // terminator.
    return std::string(field.data(), strnlen(field.data(), width));
  }

 private:
  BinStream stream_;
};

// Shared by the module and lobby requests, whose records begin alike. It writes 4 + 2 * 256 + 3 *
// 1024 = 3588 bytes, which with the head makes the 3596 of a module request.
void WriteModule(RecordWriter& w, const ModuleRequest& m) {
  w.Int(m.serverType)
      .Text(m.name, kName)
      .Text(m.key, kName)
      .Text(m.localFolder, kFolder)
      .Text(m.netFolder, kFolder)
      .Text(m.tempFolder, kFolder);
}

// Must mirror WriteModule field by field.
ModuleRequest ReadModule(RecordReader& r) {
  ModuleRequest m;
  m.serverType = r.Int();
  m.name = r.Text(kName);
  m.key = r.Text(kName);
  m.localFolder = r.Text(kFolder);
  m.netFolder = r.Text(kFolder);
  m.tempFolder = r.Text(kFolder);
  return m;
}

}  // namespace

std::vector<uint8_t> Encode(const AddServer& m) {
  return RecordWriter(UPDMSG_ADD_SERVER, kAddServerSize)
      .Text(m.host, kFolder)
      .Int(m.type)
      .Int(m.extra)
      .Done();
}

std::vector<uint8_t> Encode(const ModuleRequest& m) {
  RecordWriter w(UPDMSG_UPDATE_MODULE, kUpdateModuleSize);
  WriteModule(w, m);
  return w.Done();
}

std::vector<uint8_t> Encode(const LobbyRequest& m) {
  RecordWriter w(UPDMSG_UPDATE_LOBBY, kUpdateLobbySize);
  WriteModule(w, m.module);
  // These fields start at offset 3596, right after the module part: 3596 + 3 * 4 + 2 * 260 = 4128,
  // the record size.
  return w.Int(m.repeat)
      .Int(m.mode)
      .Int(m.keepRunning)
      .Text(m.version, kShortText)
      .Text(m.lobbyPath, kShortText)
      .Done();
}

std::vector<uint8_t> Encode(const ModuleResult& m) {
  return RecordWriter(UPDMSG_MODULE_RESULT, kModuleResultSize)
      .Text(m.key, kName)
      .Text(m.name, kName)
      .Int(m.result)
      .Text(m.text, kFolder)
      .Done();
}

std::vector<uint8_t> Encode(const LobbyResult& m) {
  return RecordWriter(UPDMSG_LOBBY_RESULT, kLobbyResultSize)
      .Int(m.result)
      .Text(m.text, kFolder)
      .Done();
}

std::vector<uint8_t> Encode(const WindowPos& m) {
  return RecordWriter(UPDMSG_SET_WINDOW_POS, kWindowPosSize)
      .Int(m.insertAfter)
      .Int(m.x)
      .Int(m.y)
      .Int(m.width)
      .Int(m.height)
      .Int(m.flags)
      .Done();
}

// The id comes from the caller because several messages share this one-value form: 8 bytes of head
// and 4 of value.
std::vector<uint8_t> EncodeValue(uint32_t id, int32_t value) {
  return RecordWriter(id, kValueMessageSize).Int(value).Done();
}

uint32_t MessageId(const uint8_t* payload, size_t size) {
  BinStream stream(payload, size);
  stream.ReadInt32();
  // The first read only moves past the size. The cast restores the unsigned id that was written as
  // a signed integer.
  return uint32_t(stream.ReadInt32());
}

AddServer DecodeAddServer(const uint8_t* payload, size_t size) {
  RecordReader r(payload, size);
  AddServer m;
  m.host = r.Text(kFolder);
  m.type = r.Int();
  m.extra = r.Int();
  return m;
}

ModuleRequest DecodeModuleRequest(const uint8_t* payload, size_t size) {
  RecordReader r(payload, size);
  return ReadModule(r);
}

LobbyRequest DecodeLobbyRequest(const uint8_t* payload, size_t size) {
  RecordReader r(payload, size);
  LobbyRequest m;
  m.module = ReadModule(r);
  m.repeat = r.Int();
  m.mode = r.Int();
  m.keepRunning = r.Int();
  m.version = r.Text(kShortText);
  m.lobbyPath = r.Text(kShortText);
  return m;
}

ModuleResult DecodeModuleResult(const uint8_t* payload, size_t size) {
  RecordReader r(payload, size);
  ModuleResult m;
  m.key = r.Text(kName);
  m.name = r.Text(kName);
  m.result = r.Int();
  m.text = r.Text(kFolder);
  return m;
}

LobbyResult DecodeLobbyResult(const uint8_t* payload, size_t size) {
  RecordReader r(payload, size);
  LobbyResult m;
  m.result = r.Int();
  m.text = r.Text(kFolder);
  return m;
}

WindowPos DecodeWindowPos(const uint8_t* payload, size_t size) {
  RecordReader r(payload, size);
  WindowPos m;
  m.insertAfter = r.Int();
  m.x = r.Int();
  m.y = r.Int();
  m.width = r.Int();
  m.height = r.Int();
  m.flags = r.Int();
  return m;
}

// Reads the integer at offset 8; its meaning depends on the message id, which is not looked at
// here.
int32_t DecodeValue(const uint8_t* payload, size_t size) {
  RecordReader r(payload, size);
  return r.Int();
}

}  // namespace UpdateProtocol
