// The updater's update list: the XML read, walked and compared with an empty program folder.
#include "tests/fuzz/fuzz_target.h"
#include "updater/parser.h"
#include "updater/task_manager.h"
#include "updater/update_task.h"
#include "updater/updater_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTaskManager* manager = [] {
    InitLogging("");  // no log file: the statuses are enough
    return new CTaskManager(fuzz::ScratchFolder());
  }();
  const int id = manager->AddTask("Game", "game", 0, "Update/Game/Game.xml.zip", "Update/Game/",
                                  "games\\Game\\", "Update\\Game\\", 0);
  std::shared_ptr<CUpdateTask> task = manager->GetTask(id);
  if (task) {
    const std::string list = fuzz::WriteScratchFile("Game.xml", data, size);
    task->GetParser()->Parse(list);
  }
  manager->RemoveTask(id);
  return 0;
}
