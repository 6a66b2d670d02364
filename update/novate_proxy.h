// The lobby's side of the update protocol, as the main window sees it: the listener the
// main window implements and the results it is given. The update client itself comes with
// its own issue; the main window only needs to be a listener now.
#pragma once

#include <string>
#include <vector>

namespace Novate {

// One finished module: its key, its name, the result code and a text.
struct UpdateResult {
  std::string key;   // GBK
  std::string name;  // GBK
  int result = 0;
  std::string text;  // GBK
};

// Told about finished updates on the user-interface thread.
class INovateListener {
 public:
  virtual ~INovateListener() = default;
  // One finished module (the list holds it first).
  virtual void OnUpdateFinished(const std::vector<UpdateResult>& results) = 0;
  virtual void OnLobbyUpdateFailed(int code, const std::string& text) = 0;
};

}  // namespace Novate
