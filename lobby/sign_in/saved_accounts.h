// The accounts the lobby remembers between runs, for the login panel:
//   - "user.data": the last account and, when the player asked for it, its password digest
//     ("account,digest"), sealed with the per-user data protection (utility/data_protection.h)
//     so that only the same user on the same machine can read it back;
//   - "recorduser.data": the accounts used on this machine, the most recent first, as plain
//     text joined by "," in a zero-padded block of 2048 bytes.
// Both lie in the program folder's "UserConfig" folder (found in any letter case).
//
// Files that cannot be opened or read are skipped without a message; a user.data that
// cannot be opened as a sealed block (an older scrambled one, another user's, a damaged
// one) counts as no saved account. The older scrambled form is not read back: its key is
// the one shared with the servers, so anyone who can write the folder could plant an
// account and digest the lobby would sign in with, and no earlier version of this program
// ever wrote it. The digest never reaches the log.
//
// Plain functions over files; call them from the user-interface thread (they are not
// guarded against two writers in one process).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace SavedAccounts {

inline constexpr char kFolderName[] = "UserConfig";
inline constexpr char kUserFile[] = "user.data";
inline constexpr char kListFile[] = "recorduser.data";
// The size of the account-list block, and of the text it may hold.
inline constexpr size_t kListBlockSize = 2048;
// The longest "account,digest" text that is remembered.
inline constexpr size_t kMaxUserText = 1023;

// After a successful sign-in: remembers `account` with `passwordHash` (empty when the
// password is not to be remembered) in user.data, and puts `account` first in the account
// list, the other accounts following in their old order. When the list would not fit its
// block, the oldest accounts are dropped. `programFolder` ends with a separator.
void Save(std::string_view programFolder, std::string_view account, std::string_view passwordHash);

// What the login panel shows.
struct Loaded {
  // The remembered account and digest: as the caller passed them when user.data is missing,
  // cannot be opened, or does not hold exactly two fields.
  std::string account;
  std::string passwordHash;
  // The account combo box's items: `account` (even when empty) first, then every account of
  // the list that differs from it, in list order.
  std::vector<std::string> comboItems;
};

// Reads both files. The account list file is created empty when missing (the folder is not
// created). `account` and `passwordHash` are the values the caller holds now.
Loaded Load(std::string_view programFolder, std::string_view account = {},
            std::string_view passwordHash = {});

// The account list as it stands in recorduser.data (empty when the file is missing).
std::vector<std::string> ReadAccountList(std::string_view programFolder);

}  // namespace SavedAccounts
