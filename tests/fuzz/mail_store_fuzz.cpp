// The mail store's files: the index, a record and the reader's page of a body, as the
// pure readers take them and as the store loads them from an account's folder.
#include <string>

#include "lobby/mail/mail_store.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lobby::ParseMailIndex(bytes);
  lobby::DecodeMailRecord(bytes);
  lobby::MailReaderPage(bytes);
  // The same bytes as the index and as the records of the first ids it may name.
  static const std::string root = fuzz::ScratchFolder() + "mail/";
  lobby::CMailStore store;
  if (!store.Open(root, "fuzz"))
    return 0;
  fuzz::WriteScratchFile("mail/fuzz/mail.ini", data, size);
  for (const char* record : {"mail/fuzz/1.mail", "mail/fuzz/2.mail"})
    fuzz::WriteScratchFile(record, data, size);
  store.Load();
  return 0;
}
