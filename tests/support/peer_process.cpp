#include "tests/support/peer_process.h"

#include "utility/xor_scrambler.h"

namespace nettest {

bool PeerProcess::Start(const std::vector<std::string>& args, bool listening) {
  std::vector<std::string> all = {"--key", SCRAMBLE_KEY};
  all.insert(all.end(), args.begin(), args.end());
  return PythonPeer::Start("tests/peers/gamecentre/linkserver.py", all, listening);
}

bool PeerProcess::Sync() {
  Command("ping");
  return !WaitFor("PONG").empty();
}

}  // namespace nettest
