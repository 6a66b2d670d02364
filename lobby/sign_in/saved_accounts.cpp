#include "lobby/sign_in/saved_accounts.h"

#include <cstdio>

#include "platform/files.h"
#include "utility/crypto/data_protection.h"
#include "utility/files/file_system.h"
#include "utility/text/text_format.h"

namespace SavedAccounts {
namespace {

// A sealed user.data is a few dozen bytes; anything much larger is not one of ours.
constexpr uint64_t kMaxUserFileSize = 4096;

std::string FolderPath(std::string_view programFolder) {
  return std::string(programFolder) + kFolderName;
}

std::string FilePath(std::string_view programFolder, const char* name) {
  return FolderPath(programFolder) + "/" + name;
}

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0)
      text += ',';
    text += items[i];
  }
  return text;
}

void SaveUserFile(std::string_view programFolder, std::string_view account,
                  std::string_view passwordHash) {
  const std::string text = std::string(account) + "," + std::string(passwordHash);
  std::string sealed;
  const Protection sealing =
      text.size() > kMaxUserText ? Protection::kFailed : ProtectData(text, &sealed);
  // Without the sealing library nothing can be said about the file: it is kept as it is,
  // for when the library is back.
  if (sealing == Protection::kNoLibrary)
    return;
  // What cannot be remembered leaves the file empty: the previous account and its digest
  // must not come back for someone else's sign-in.
  if (sealing != Protection::kDone)
    sealed.clear();
  platform::WriteWholeFile(FilePath(programFolder, kUserFile), sealed);
}

void SaveAccountList(std::string_view programFolder, std::string_view account) {
  std::vector<std::string> list{std::string(account)};
  for (std::string& old : ReadAccountList(programFolder))
    if (old != account)
      list.push_back(std::move(old));
  // The oldest accounts give way when the block is full.
  std::string text = Join(list);
  while (text.size() > kListBlockSize - 1 && list.size() > 1) {
    list.pop_back();
    text = Join(list);
  }
  if (text.size() > kListBlockSize - 1)
    return;
  std::string block(kListBlockSize, '\0');
  block.replace(0, text.size(), text);
  platform::WriteWholeFile(FilePath(programFolder, kListFile), block);
}

}  // namespace

void Save(std::string_view programFolder, std::string_view account, std::string_view passwordHash) {
  CreateDirectoryTree(FolderPath(programFolder));
  SaveUserFile(programFolder, account, passwordHash);
  SaveAccountList(programFolder, account);
}

std::vector<std::string> ReadAccountList(std::string_view programFolder) {
  // Opening for appending creates a missing list, as the login panel has always expected.
  FILE* file = platform::OpenFile(FilePath(programFolder, kListFile), "a+b");
  if (!file)
    return {};
  std::string block(kListBlockSize, '\0');
  std::rewind(file);
  const size_t read = std::fread(block.data(), 1, block.size(), file);
  std::fclose(file);
  block.resize(read);
  const size_t zero = block.find('\0');
  if (zero != std::string::npos)
    block.resize(zero);
  return SplitString(block, ',');
}

Loaded Load(std::string_view programFolder, std::string_view account,
            std::string_view passwordHash) {
  Loaded loaded{std::string(account), std::string(passwordHash), {}};
  const std::string userPath = FilePath(programFolder, kUserFile);
  const platform::FileStatus status = platform::StatPath(userPath);
  std::string sealed, text;
  if (status.isRegular && status.size <= kMaxUserFileSize &&
      platform::ReadWholeFile(userPath, &sealed) &&
      UnprotectData(sealed, &text) == Protection::kDone) {
    const std::vector<std::string> fields = SplitString(text, ',');
    if (fields.size() == 2) {
      loaded.account = fields[0];
      loaded.passwordHash = fields[1];
    }
  }
  loaded.comboItems.push_back(loaded.account);
  for (std::string& entry : ReadAccountList(programFolder))
    if (entry != loaded.account)
      loaded.comboItems.push_back(std::move(entry));
  return loaded;
}

}  // namespace SavedAccounts
