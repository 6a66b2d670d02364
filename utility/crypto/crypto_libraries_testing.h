// For tests only: the file names the crypto libraries are opened by, so that a test can
// make one unloadable in a fresh process.
#pragma once

namespace crypto_libraries {

// Opens the libraries by these names (nullptr keeps a name). Only before the first use in
// the process: a library is opened once.
void SetLibraryNamesForTesting(const char* crypto, const char* sodium);

}  // namespace crypto_libraries
