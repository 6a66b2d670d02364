// The main window as the update client's listener: a module's update has ended (the
// updater is closed when no module is left, the player is told, the font package's
// installer starts); a failed lobby download is only logged here. A small member of the
// main window, which serves it through IUpdateListenerMain.
//
// User-interface thread only (the update client posts its listener's calls there).
#pragma once

#include <string>
#include <vector>

#include "update/novate_proxy.h"

namespace lobby {

struct Notice;

// What the listener asks of the main window.
class IUpdateListenerMain {
 public:
  // The sign-in's update client; null while there is none.
  virtual Novate::INovateProxy* UpdateClient() = 0;
  // Starts a program of the program folder (the font package's installer).
  virtual bool StartProgram(const std::string& name) = 0;
  // The store counts the game's module as installed.
  virtual void MarkGameInstalled(const std::string& key) = 0;
  virtual void ShowNotice(const Notice& notice) = 0;

 protected:
  ~IUpdateListenerMain() = default;
};

class CUpdateListener : public Novate::INovateListener {
 public:
  explicit CUpdateListener(IUpdateListenerMain& main) : main_(main) {}

  void OnUpdateFinished(const std::vector<Novate::UpdateResult>& results) override;
  // Changes nothing but the log: the updater tells the player, and the login's wait ends.
  void OnLobbyUpdateFailed(int code, const std::string& text) override;

 private:
  IUpdateListenerMain& main_;
};

}  // namespace lobby
