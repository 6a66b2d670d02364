// The local game centre (tests/peers/gamecentre/centre.py: web login, configuration
// package, authentication, lobby, sign-up and game servers) as a child process on 127.0.0.1,
// and the first steps of a lobby that signs in against it.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/python_peer.h"

namespace lobby {
class CLoginDlg;
}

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

// The config.ini a lobby starts with before its first package: the network values and
// the centre's web login.
inline void WriteStartConfig(const std::string& programFolder, const GameCentre& centre) {
  std::ofstream out(programFolder + "config.ini");
  out << "[config]\nareaid=1\nport=0\nclientcnt=0\nconnectcnt=16\nrefreshspace=30\n"
      << "linknum=1\nlink0=" << centre.WebBase() << "/weblogin?t=\n";
}

// The player types an account and a password into the login panel and presses login
// (tests/lobby/support/login_steps.cpp).
void TypeLogin(lobby::CLoginDlg& login, const std::string& account, const std::string& password);

}  // namespace signintest
