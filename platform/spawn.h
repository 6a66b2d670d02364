// Starting a program with descriptors and an environment of the caller's choosing: the
// helper programs of the web views and choosers, and the desktop's opener, whose standard
// streams are set up for them (see process.h for starting our own programs).
//
// Any thread.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// The calling process's environment, "NAME=value" each.
std::vector<std::string> CurrentEnvironment();

// Starts `program` (a full path) with `args` after its own name, the descriptors `actions`
// sets up and `environment`; the child's id, or 0. The caller reaps it.
pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                   const posix_spawn_file_actions_t& actions,
                   const std::vector<std::string>& environment);

}  // namespace platform
