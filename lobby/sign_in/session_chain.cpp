// The pieces of the sign-in chain that stand apart from the main window: server addresses,
// the refresh spacing, the downloaded configuration and the package download worker.
#include "lobby/sign_in/session_chain.h"

#include <cstdio>
#include <cstdlib>

#include "lobby/sign_in/package_apply.h"
#include "platform/files.h"
#include "platform/ui/message_queue.h"
#include "utility/files/file_system.h"
#include "utility/files/ini_profile.h"
#include "utility/files/unzipper.h"
#include "utility/text/text_format.h"
#include "utility/web/http.h"

namespace lobby {

namespace {

constexpr char kPackageFile[] = "updates.zip";

}  // namespace

bool SplitServerAddress(const std::string& address, std::string* host, int* port) {
  const std::vector<std::string> parts = Utility::SplitString(address, ':');
  if (parts.size() != 2)
    return false;
  *host = parts[0];
  *port = std::atoi(parts[1].c_str());
  return true;
}

std::string LobbyServerKey(int index) {
  return "adress" + std::to_string(index);
}

int RefreshSpacingMs(int tenths) {
  // The value comes from a downloaded file: the product may not fit an int, and a timer
  // takes no negative period.
  const int64_t ms = int64_t{tenths} * 100;
  return static_cast<int>(ms < 0 ? 0 : ms > kMaxRefreshSpacingMs ? kMaxRefreshSpacingMs : ms);
}

bool ApplyConfigTemp(const std::string& programFolder) {
  const std::string temp = programFolder + "config_temp.ini";
  if (IniGetInt("config", "areaid", temp) == 0) {
    platform::RemoveFile(temp);
    return false;
  }
  // The rename replaces config.ini at once: never a moment without one.
  return Utility::RenameFile(temp, programFolder + "config.ini") == 0;
}

CConfigDownload::~CConfigDownload() {
  Stop();
}

bool CConfigDownload::Start(const std::string& link, const std::string& programFolder,
                            platform::WindowHandle window, Done done) {
  if (thread_.joinable())
    return false;
  cancel_ = false;
  thread_ = std::thread([this, link, programFolder, window, done = std::move(done)] {
    const ConfigPackageResult result = Fetch(link, programFolder, &cancel_);
    std::shared_ptr<ModuleCatalogue> catalogue = result == kPackageApplied && !cancel_
                                                     ? ReadCatalogue(programFolder)
                                                     : std::make_shared<ModuleCatalogue>();
    if (!cancel_ && done)
      platform::PostTask(window, [done, result, catalogue] { done(result, catalogue); });
  });
  return true;
}

std::shared_ptr<ModuleCatalogue> CConfigDownload::ReadCatalogue(const std::string& programFolder) {
  auto catalogue = std::make_shared<ModuleCatalogue>();
  catalogue->SetLowerCaseKeys(true);
  catalogue->Load(programFolder + "versioncombine.zip");
  return catalogue;
}

void CConfigDownload::Stop() {
  cancel_ = true;
  if (thread_.joinable())
    thread_.join();
}

ConfigPackageResult CConfigDownload::Fetch(const std::string& link,
                                           const std::string& programFolder,
                                           const std::atomic<bool>* cancel) {
  Utility::HttpOptions options;
  options.totalTimeoutMs = kTransferTimeoutMs;
  options.maxBodyBytes = kMaxPackageBytes;
  options.cancel = cancel;
  const Utility::HttpResponse response = Utility::HttpGet(link + kPackageFile, options);
  if (!response.ok || response.status >= 400 || (cancel && *cancel))
    return kPackageDownloadFailed;
  const std::string archive = programFolder + kPackageFile;
  FILE* file = platform::OpenFile(archive, "wb");
  if (!file)
    return kPackageDownloadFailed;
  const bool written =
      std::fwrite(response.body.data(), 1, response.body.size(), file) == response.body.size();
  if (std::fclose(file) != 0 || !written)
    return kPackageDownloadFailed;

  return Unpack(archive, programFolder);
}

ConfigPackageResult CConfigDownload::Unpack(const std::string& archive,
                                            const std::string& programFolder) {
  // An earlier apply cut short is settled first. Then the package is unpacked aside: one
  // that does not come out whole changes nothing, one that does is moved in place.
  RecoverPackageApply(programFolder);
  const std::string staging = programFolder + kPackageStagingFolder;
  if (!CUnzipper::UnzipArchive(archive, staging)) {
    Utility::DeleteFolder(staging, nullptr, false);
    return kPackageDamaged;
  }
  return ApplyUnpackedPackage(programFolder) ? kPackageApplied : kPackageDamaged;
}

}  // namespace lobby
