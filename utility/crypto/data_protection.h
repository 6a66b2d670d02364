// Per-user data protection: bytes sealed so that only the same user on the same machine can
// open them again. The seal is libsodium's secretbox (XSalsa20-Poly1305) under a random
// 32-byte key kept in a per-user key file of mode 0600, created on first use:
//   $XDG_CONFIG_HOME/dromu/data_protection.key, or ~/.config/dromu/data_protection.key.
// A sealed block is "DPB1", a 24-byte nonce and the box (16-byte tag, then the bytes); a
// fresh nonce is drawn for every seal, so equal inputs give different blocks.
//
// A key file that is not a regular file of 32 bytes owned by the user, or that others may
// read or write, is not used: sealing and opening then fail.
//
// Every function is safe to call from any thread and from several processes at once.
#pragma once

#include <string>
#include <string_view>

// What came of sealing or opening.
enum class Protection {
  kDone,
  // Sealing: no key could be had. Opening: no key, or the block is not one, was changed or
  // was sealed under another key.
  kFailed,
  // libsodium cannot be opened: neither the key nor the block was looked at, and a block
  // that cannot be opened now may well be a good one.
  kNoLibrary,
};

// Seals `plain` into `sealed` (untouched unless kDone).
[[nodiscard]] Protection ProtectData(std::string_view plain, std::string* sealed);
// Opens a block made by ProtectData into `plain` (untouched unless kDone). Never creates a
// key file.
[[nodiscard]] Protection UnprotectData(std::string_view sealed, std::string* plain);

// The key file in use.
std::string DataProtectionKeyPath();
// Uses another key file (a file-system path, UTF-8); empty returns to the default. For
// tests and for installations that keep per-user data elsewhere.
void SetDataProtectionKeyPath(const std::string& path);
