#include "tests/support/peer_process.h"

namespace nettest {

// The peer scrambles with its own copy of the shared key, so every link test also checks
// ours against it.
bool PeerProcess::Start(const std::vector<std::string>& args, bool listening) {
  return PythonPeer::Start("tests/peers/gamecentre/linkserver.py", args, listening);
}

bool PeerProcess::Sync() {
  Command("ping");
  return !WaitFor("PONG").empty();
}

}  // namespace nettest
