// Where a lobby part's log lines go: a sink a test hands in to read them back, or, without
// one, the process-wide log writer. Called on the thread that owns the part.
#pragma once

#include <functional>
#include <string>

namespace lobby {

using LogSink = std::function<void(int level, const std::string& line)>;

// Hands `line` to `sink` when there is one, else to the process-wide log writer.
void WriteLog(const LogSink& sink, int level, const std::string& line);

}  // namespace lobby
