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
// Extraction is bounded (UnzipLimits): the number of entries, each entry's unpacked size,
// the total unpacked size and the depth of names. UnzipTo checks the sizes the archive
// declares before it writes anything and refuses an archive over a limit as a whole; the
// bytes actually written are counted too, so an archive that lies about its sizes is
// stopped while it is written and its partial file removed. Each folder is resolved once
// per extraction, so the cost grows with the entries, not with entries times folder sizes.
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
  TooLarge,      // more entries, or more bytes in one entry or in all, than the limits allow
  TooDeep,       // a name with more folder levels than the limit allows
};

// Far above any real package (a configuration package holds tens of files and a few MiB),
// far below what would fill a disk or keep the lobby busy for minutes.
struct UnzipLimits {
  uint64_t totalBytes = uint64_t(512) << 20;  // everything one UnzipTo writes
  uint64_t entryBytes = uint64_t(128) << 20;  // one entry
  int entries = 10000;
  int depth = 32;  // folders one entry makes ("a/b/c.txt" makes 2, the folder "a/b/c/" 3)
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

  void SetLimits(const UnzipLimits& limits) { limits_ = limits; }
  const UnzipLimits& GetLimits() const { return limits_; }

 private:
  class FolderCache;
  void SetProblem(UnzipProblem problem, const std::string& entry);
  // Checks one entry's name and declared size against the limits (setting the problem).
  bool WithinLimits(const UnzipEntryInfo& info);
  bool ExtractCurrent(const std::string& folder, bool ignoreFolders, FolderCache& cache,
                      uint64_t& totalLeft);

  void* archive_ = nullptr;  // minizip's unzFile
  bool entryOpen_ = false;
  std::string outputFolder_;
  UnzipProblem problem_ = UnzipProblem::None;
  std::string problemEntry_;
  UnzipLimits limits_;
};
