// Parser: reads an update list (the XML file inside its zip), compares every listed file
// with the installed one and keeps the records of the files that differ in the task.
//
// The list names files and folders that end up in paths: every name must be one plain path
// component, or the whole list is refused before anything is compared.
//
// Worker thread of its task; the version and checksum are read by the user-interface thread
// after the worker has ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "updater/md5_hasher.h"

class IUpdateStepHost;
struct UpdateFileRecord;
class TiXmlElement;

class Parser {
 public:
  explicit Parser(IUpdateStepHost* task);
  virtual ~Parser() = default;

  // True when at least one file needs an update; false when nothing does (state 3 after
  // "version.check"), when the list cannot be used (state 8) or when cancelled (state 2).
  virtual bool Parse(const std::string& listPath);
  // True when the installed file is missing, of another size or of another MD5.
  bool NeedsUpdate(const UpdateFileRecord& record);

  const std::string& GetName() const { return name_; }
  const std::string& GetAppKey() const { return appKey_; }
  const std::string& GetVersion() const { return version_; }
  const std::string& GetInstallPath() const { return installPath_; }
  const std::string& GetTempPath() const { return tempPath_; }
  const std::string& GetNetPath() const { return netPath_; }
  const std::string& GetChecksum() const { return checksum_; }

  // Largest XML file a list may unpack to, and the most elements it may hold: its tree
  // takes about a kilobyte per element, and no update has this many files.
  static constexpr uint64_t kMaxListBytes = 16ull << 20;
  static constexpr size_t kMaxListElements = size_t(1) << 16;

 private:
  enum class Walk { kDone, kCancelled, kUnsafe };
  // Reads `first`, its siblings and the folders below them into `listed`.
  Walk ReadFolders(const TiXmlElement* first, std::vector<UpdateFileRecord>* listed);
  bool ReadPackages(const TiXmlElement* top);
  bool FailList(const char* warning);
  void FailUnsafe(const std::string& name);

  IUpdateStepHost* task_;
  std::string name_;
  std::string appKey_;
  std::string version_;
  std::string installPath_;
  std::string tempPath_;
  std::string netPath_;
  std::string checksum_;
  Md5Hasher md5_;
};
