// Runs the test centre's web service (tests/peers/gamecentre/webcentre.py) as a child
// process on 127.0.0.1 and reads its event lines ("LOGIN ...", "GET ...").
#pragma once

#include <string>
#include <vector>

#include "tests/support/python_peer.h"

namespace webtest {

class WebCentre : public testsupport::PythonPeer {
 public:
  // Starts the service; false when it did not report its port.
  bool Start(const std::vector<std::string>& extraArgs = {}) {
    return PythonPeer::Start("tests/peers/gamecentre/webcentre.py", extraArgs, true);
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(Port()); }
};

// A port on 127.0.0.1 that nothing listens on.
using testsupport::FreePort;

}  // namespace webtest
