// CUnzipper: extracts zip archives (the configuration package, the module catalogue,
// update packages) into folders, over minizip's reader.
//
// Paths are GBK texts with '/' as separator; the file layer turns them into the UTF-8 names
// on disk. Entry names are GBK (names the archive marks as UTF-8 are converted); a '\' in a
// name is read as a separator.
//
// Archives come from the network, so extraction refuses entries whose names are absolute
// or contain a ".." component (nothing of such an archive is extracted by UnzipTo), and an
// entry whose data fails its CRC check is reported as damaged and its file removed. The
// reason of the last refusal is kept (GetLastProblem).
//
// One object belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <string>

struct UnzipEntryInfo {
  std::string name;  // GBK, '/' separators
  std::string comment;
  uint32_t versionMadeBy = 0;
  uint32_t versionNeeded = 0;
  uint32_t flags = 0;
  uint32_t compressionMethod = 0;
  uint32_t dosDateTime = 0;  // date in the high 16 bits, time in the low 16 bits
  uint32_t crc32 = 0;
  uint64_t compressedSize = 0;
  uint64_t uncompressedSize = 0;
  uint32_t internalAttributes = 0;
  uint32_t externalAttributes = 0;
  bool isFolder = false;
};

enum class UnzipProblem {
  None,
  UnsafeName,    // an absolute name or one with a ".." component
  DamagedEntry,  // the entry's data does not inflate or fails its CRC check
};

class CUnzipper {
 public:
  explicit CUnzipper(const std::string& archivePath = std::string());
  virtual ~CUnzipper();
  CUnzipper(const CUnzipper&) = delete;
  CUnzipper& operator=(const CUnzipper&) = delete;

  // Closes what is open, then opens the archive; the output folder becomes the archive's
  // absolute path without its extension. True when an archive is open.
  bool OpenZip(const std::string& path);
  // Closes the current entry and the archive and clears the output folder; true when the
  // archive closed without error (also when none was open).
  bool CloseZip();
  // A path that does not exist or is a folder becomes the output folder and is created;
  // a path naming an existing file is refused.
  bool SetOutputFolder(const std::string& folder);
  const std::string& GetOutputFolder() const { return outputFolder_; }

  int GetEntryCount();
  bool GotoFirstFile();
  bool GotoNextFile();
  bool GotoEntry(int index);
  // Case-insensitive lookup of the full entry name; with `ignoreFolders` also of the file
  // name alone. The match becomes the current entry.
  bool LocateEntry(const std::string& name, bool ignoreFolders);

  bool GetCurrentEntryInfo(UnzipEntryInfo& info);
  bool GetEntryInfo(int index, UnzipEntryInfo& info);
  // Where the current entry would be extracted into `folder` (the output folder when
  // empty); the folder is created and an existing file there made writable.
  bool GetCurrentEntryPath(const std::string& folder, std::string& path);

  // Extract the current entry / the entry at `index` / every entry into `folder` (the
  // output folder when empty). With `ignoreFolders` the folder part of names is dropped.
  bool UnzipFile(const std::string& folder = std::string(), bool ignoreFolders = false);
  bool UnzipEntry(int index, const std::string& folder = std::string(), bool ignoreFolders = false);
  bool UnzipTo(const std::string& folder, bool ignoreFolders = false);
  static bool UnzipArchive(const std::string& archivePath, const std::string& folder,
                           bool ignoreFolders = false);

  bool OpenCurrentFile();
  // Bytes read, 0 at the end, negative on an error.
  int ReadCurrentFile(void* buffer, unsigned size);
  // False on a CRC mismatch of the entry just read (or when none was open).
  bool CloseCurrentFile();

  // Folder helpers: create a folder and every missing folder above it / the folders above
  // a file path.
  static bool CreateFolderChain(const std::string& path);
  static bool CreateParentFolders(const std::string& filePath);

  // Why the last extraction was refused, and the entry it concerned.
  UnzipProblem GetLastProblem() const { return problem_; }
  const std::string& GetProblemEntry() const { return problemEntry_; }

  // True when `name` (GBK, '/' or '\' separators) may be extracted: not absolute, no ".."
  // component, not empty.
  static bool IsSafeEntryName(const std::string& name);

 private:
  void SetProblem(UnzipProblem problem, const std::string& entry);

  void* archive_ = nullptr;  // minizip's unzFile
  bool entryOpen_ = false;
  std::string outputFolder_;
  UnzipProblem problem_ = UnzipProblem::None;
  std::string problemEntry_;
};
