// The link peer of the test centre (tests/peers/gamecentre/linkserver.py) as a child process:
// it listens for or opens one link with the programs' scramble key and is driven by command
// lines ("send ...", "close", "ping").
#pragma once

#include <string>
#include <vector>

#include "tests/support/python_peer.h"

namespace nettest {

class PeerProcess : public testsupport::PythonPeer {
 public:
  // Starts linkserver.py with these arguments (the key is added). False when it could not
  // be started. In listening mode the port it printed is in Port().
  bool Start(const std::vector<std::string>& args, bool listening = true);
  // Sends "ping" and waits for "PONG": every command before it has been carried out.
  bool Sync();
};

using testsupport::FreePort;

}  // namespace nettest
