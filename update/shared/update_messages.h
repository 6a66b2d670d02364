// The messages of the update conversation between the lobby and the updater. Each is a
// fixed-size little-endian record that starts with its own size and id; texts are fixed
// GBK fields filled by a bounded copy and padded with zero bytes (a text as long as its
// field has no terminating zero). Every message is the payload of one data frame.
//
// Encoding never fails. Decoding reads the fields at their fixed offsets; a payload too
// short for its record throws biosexception (the codec's only exception), and the
// receiver drops that message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace UpdateProtocol {

enum : uint32_t {
  UPDMSG_ADD_SERVER = 12817,      // lobby -> updater
  UPDMSG_UPDATE_MODULE = 12818,   // lobby -> updater
  UPDMSG_MODULE_RESULT = 12819,   // updater -> lobby
  UPDMSG_UPDATE_LOBBY = 12820,    // lobby -> updater
  UPDMSG_LOBBY_RESULT = 12821,    // updater -> lobby
  UPDMSG_CLOSE = 12822,           // lobby -> updater
  UPDMSG_SET_WINDOW_POS = 12823,  // lobby -> updater
  UPDMSG_KEY_CASE = 12824,        // lobby -> updater
  UPDMSG_SET_SKIN = 12825,        // lobby -> updater
};

// Record sizes.
constexpr size_t kAddServerSize = 1040;
constexpr size_t kUpdateModuleSize = 3596;
constexpr size_t kModuleResultSize = 1548;
constexpr size_t kUpdateLobbySize = 4128;
constexpr size_t kLobbyResultSize = 1036;
constexpr size_t kValueMessageSize = 12;
constexpr size_t kWindowPosSize = 32;

// Task results carried by the result messages.
constexpr int32_t kResultFinished = 0;
constexpr int32_t kResultError = 1;
constexpr int32_t kResultCancelled = 2;

// Texts are GBK.
struct AddServer {
  std::string host;  // 1024 bytes
  int32_t type = 0;
  int32_t extra = 0;
};

struct ModuleRequest {
  int32_t serverType = 0;
  std::string name;         // 256
  std::string key;          // 256
  std::string localFolder;  // 1024
  std::string netFolder;    // 1024
  std::string tempFolder;   // 1024
};

struct LobbyRequest {
  ModuleRequest module;
  int32_t repeat = 0;
  int32_t mode = 0;  // 1 download, 2 install
  int32_t keepRunning = 0;
  std::string version;    // 260
  std::string lobbyPath;  // 260
};

struct ModuleResult {
  std::string key;   // 256
  std::string name;  // 256
  int32_t result = 0;
  std::string text;  // 1024
};

struct LobbyResult {
  int32_t result = 0;
  std::string text;  // 1024
};

struct WindowPos {
  int32_t insertAfter = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t flags = 0;
};

std::vector<uint8_t> Encode(const AddServer& m);
std::vector<uint8_t> Encode(const ModuleRequest& m);
std::vector<uint8_t> Encode(const LobbyRequest& m);
std::vector<uint8_t> Encode(const ModuleResult& m);
std::vector<uint8_t> Encode(const LobbyResult& m);
std::vector<uint8_t> Encode(const WindowPos& m);
// UPDMSG_CLOSE, UPDMSG_KEY_CASE and UPDMSG_SET_SKIN: one int32 after the head.
std::vector<uint8_t> EncodeValue(uint32_t id, int32_t value);

// The id of a message (offset 4); throws when the payload is shorter than the head.
uint32_t MessageId(const uint8_t* payload, size_t size);

AddServer DecodeAddServer(const uint8_t* payload, size_t size);
ModuleRequest DecodeModuleRequest(const uint8_t* payload, size_t size);
LobbyRequest DecodeLobbyRequest(const uint8_t* payload, size_t size);
ModuleResult DecodeModuleResult(const uint8_t* payload, size_t size);
LobbyResult DecodeLobbyResult(const uint8_t* payload, size_t size);
WindowPos DecodeWindowPos(const uint8_t* payload, size_t size);
int32_t DecodeValue(const uint8_t* payload, size_t size);

}  // namespace UpdateProtocol
