// Whether the crypto libraries, opened at their first use, can be opened at all: a program
// that cannot go on without them checks once, where it can still tell the user, rather than
// finding out in the middle of a sign-in.
//
// Any thread.
#pragma once

#include <string>

namespace crypto_libraries {

// The exit code of a program that cannot go on without one of the libraries (sysexits'
// "a system file is missing").
inline constexpr int kMissingLibraryExitCode = 72;

// Opens libcrypto and libsodium now; the file name of the first that cannot be opened,
// empty when both can.
std::string MissingLibrary();

// The Debian package that brings `library`, a name MissingLibrary gave.
const char* PackageOf(const std::string& library);

}  // namespace crypto_libraries
