// Runs a shell command to completion and collects its standard output: for the one-shot
// uses of the Python test centre and of Python as an independent oracle.
#pragma once

#include <string>

namespace testsupport {

// Runs `command` (one simple command: a redirection is appended to it) with the shell and
// returns what it printed on its standard output. Its
// standard input is `input` (through a temporary file), /dev/null when that is empty.
// `status`, when not null, receives what pclose returned (0 for a command that exited with
// 0), or -1 when the command could not be started.
std::string CommandOutput(const std::string& command, const std::string& input = {},
                          int* status = nullptr);

}  // namespace testsupport
