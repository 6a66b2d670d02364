// The name of each message id of the server protocol, as the log lines give it.
#pragma once

#include <cstdint>

// The constant's name of message `id` ("MSGRESULT" for 10), or null for an id the protocol
// does not know.
const char* MessageName(int32_t id);
