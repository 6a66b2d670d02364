// A stream on a file its caller opened itself (with flags of its own), that writes as the
// streams of OpenFile do: a test's small disk included.
//
// Any thread.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// A stream with `mode` on `fd`, a file opened at `diskPath` (as spelled on disk). Takes
// `fd`: closed when no stream can be made (nullptr then).
FILE* StreamOnOpenFile(int fd, const std::string& diskPath, const char* mode);

}  // namespace platform
