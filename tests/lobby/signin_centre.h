// The local game centre (tests/peers/gamecentre/centre.py: web login, configuration
// package, authentication, lobby, sign-up and game servers) as a child process on 127.0.0.1.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "tests/support/python_peer.h"

namespace signintest {

class GameCentre : public testsupport::PythonPeer {
 public:
  // Starts the centre; false when it did not report READY and its five ports.
  bool Start() {
    if (!PythonPeer::Start("tests/peers/gamecentre/centre.py", {}, false))
      return false;
    if (WaitFor("READY").empty())
      return false;
    for (const std::string& line : Seen()) {
      std::istringstream words(line);
      std::string tag, name;
      int port = 0;
      if (words >> tag >> name >> port && tag == "PORT")
        ports_[name] = port;
    }
    return ports_.size() == 5;
  }
  int Port(const std::string& server) const {
    auto it = ports_.find(server);
    return it == ports_.end() ? 0 : it->second;
  }
  std::string WebBase() const { return "http://127.0.0.1:" + std::to_string(Port("web")); }

  // Sends a command line and waits for the centre's "OK" for it.
  bool Order(const std::string& command) {
    PythonPeer::Command(command);
    return !WaitFor("OK " + command).empty();
  }
  bool Saw(const std::string& prefix) const { return CountSeen(prefix) > 0; }

 private:
  std::map<std::string, int> ports_;
};

}  // namespace signintest
