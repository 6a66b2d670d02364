// What every fuzz target of this folder shares: the libFuzzer entry point each defines,
// and a private scratch folder for the parsers that read only from files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// A folder of this process's own under the temporary folder (made on first use, with a
// trailing '/'); the targets write their inputs there, never beside the program.
const std::string& ScratchFolder();
// Replaces `name` in the scratch folder with the bytes; its full path.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);

}  // namespace fuzz
