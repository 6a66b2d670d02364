// The built games beside a scratch lobby: each game folder is linked, except that a game that
// runs as a program of its own (its folder holds an executable of the folder's name) gets a
// folder of the scratch program folder with that program hard-linked and the rest linked.
// The program then takes the scratch folder as its own and writes its log there, not into
// the build's program folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/lobby/lobby_test_support.h"

namespace lobby_test {

inline void LinkGames(const ScratchFolder& scratch) {
  const fs::path games = fs::path(scratch.Program()) / "games";
  fs::create_directories(games);
  for (const fs::directory_entry& game : fs::directory_iterator(BinFolder() / "games")) {
    const std::string name = game.path().filename().string();
    const fs::path program = game.path() / name;
    if (!fs::is_regular_file(program) || access(program.c_str(), X_OK) != 0) {
      fs::create_directory_symlink(game.path(), games / name);
      continue;
    }
    fs::create_directory(games / name);
    for (const fs::directory_entry& file : fs::directory_iterator(game.path())) {
      const std::string entry = file.path().filename().string();
      if (entry == name)
        scratch.Link("games/" + name + "/" + name);
      else if (entry != "log")  // what a run outside the tests logged stays out
        fs::create_symlink(file.path(), games / name / entry);
    }
  }
}

}  // namespace lobby_test
