/*
 * Copies the process's environment into strings and starts a program through posix_spawn, with its
 * arguments and environment turned into null-ended pointer arrays.
 */
#include "platform/spawn.h"

extern char** environ;

namespace platform {

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> out;
  for (char** entry = environ; entry && *entry; ++entry)
    out.emplace_back(*entry);
  return out;
}

pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                   const posix_spawn_file_actions_t& actions,
                   const std::vector<std::string>& environment) {
  // The arrays borrow the strings' buffers, so the caller's strings must stay unchanged until
  // posix_spawn returns.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number, not -1, so only 0 means started.
  return posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0 ? pid
                                                                                              : 0;
}

}  // namespace platform
