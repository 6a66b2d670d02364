#include "utility/files/unzipper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unordered_map>
#include <vector>

extern "C" {
#include <unzip.h>
}

#include "base/log_thread.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "utility/files/minizip_library.h"
#include "utility/files/zip_file_io.h"
#include "utility/text/gbk_text.h"

namespace {

constexpr unsigned kCopyBlock = 2048;
constexpr uint32_t kUtf8NameFlag = 0x800;  // general-purpose bit 11: the name is UTF-8
constexpr uint32_t kFolderAttribute = 0x10;

unzFile Archive(void* p) {
  return static_cast<unzFile>(p);
}

// The reader's functions, once an archive is open: the library has loaded by then.
const Utility::MinizipLibrary& Zip() {
  return *Utility::LoadMinizipLibrary();
}

std::string ToSlashes(const std::string& text) {
  return platform::BackslashesToSlashes(text);
}

std::string FileNamePart(const std::string& name) {
  size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

// ---- the file system under GBK names

std::string DiskName(const std::string& gbkPath) {
  return platform::ResolvePath(gbkPath);
}

bool IsFolder(const std::string& path) {
  return platform::IsDirectory(path);
}

// Makes a folder known to be missing; one made meanwhile by somebody else does as well.
bool MakeFolder(const std::string& path) {
  return platform::MakeDirectory(path) || platform::IsDirectory(path);
}

// The absolute form of a path; a relative one is taken from the current directory.
std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/')
    return path;
  std::vector<char> buffer(4096);
  if (!getcwd(buffer.data(), buffer.size()))
    return path;
  return JoinPath(platform::Utf8ToGbk(buffer.data()), path);
}

// Sets the file's modification time to a DOS date and time read as local time; the access
// time is left as it was. `disk` is the on-disk path.
void SetFileTime(const std::string& disk, uint32_t dosDateTime) {
  std::tm tm{};
  uint32_t date = dosDateTime >> 16;
  uint32_t time = dosDateTime & 0xffff;
  tm.tm_year = int((date >> 9) & 0x7f) + 80;
  tm.tm_mon = int((date >> 5) & 0x0f) - 1;
  tm.tm_mday = int(date & 0x1f);
  tm.tm_hour = int((time >> 11) & 0x1f);
  tm.tm_min = int((time >> 5) & 0x3f);
  tm.tm_sec = int(time & 0x1f) * 2;
  tm.tm_isdst = -1;
  time_t when = std::mktime(&tm);
  if (when == time_t(-1))
    return;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = when;
  times[1].tv_nsec = 0;
  utimensat(AT_FDCWD, disk.c_str(), times, 0);
}

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  return text;
}

// The folders an entry makes: "a/b/c.txt" makes 2, the folder "a/b/c/" 3.
int NameDepth(const UnzipEntryInfo& info) {
  const int slashes = int(std::count(info.name.begin(), info.name.end(), '/'));
  return info.isFolder && !info.name.empty() && info.name.back() != '/' ? slashes + 1 : slashes;
}

}  // namespace

// The folders of one extraction, each resolved (and made) once, with an index of the names
// in each folder, so that finding an existing name of another ASCII case costs one lookup
// instead of a read of the whole folder per entry.
class CUnzipper::FolderCache {
 public:
  explicit FolderCache(std::string root) : root_(std::move(root)) {}

  // The on-disk path of the folder `relative` (GBK, '/' separators) below the root, made
  // with every missing folder above it, reusing existing folders whatever their case.
  // Empty when it cannot be made (or a file stands in its place).
  std::string Folder(std::string relative) {
    while (!relative.empty() && relative.back() == '/')
      relative.pop_back();
    auto known = folders_.find(relative);
    if (known != folders_.end())
      return known->second;
    std::string disk;
    if (relative.empty()) {
      if (CreateFolderChain(root_))
        disk = DiskName(root_);
      while (disk.size() > 1 && disk.back() == '/')
        disk.pop_back();
    } else {
      const size_t slash = relative.rfind('/');
      const std::string parent =
          Folder(slash == std::string::npos ? "" : relative.substr(0, slash));
      const std::string name =
          platform::GbkToUtf8(slash == std::string::npos ? relative : relative.substr(slash + 1));
      if (parent.empty())
        return std::string();
      if (name.empty() || name == ".") {
        disk = parent;
      } else {
        disk = File(parent, name);
        struct stat st;
        if (::mkdir(disk.c_str(), 0755) == 0)
          Remember(parent, disk.substr(disk.rfind('/') + 1));
        else if (errno != EEXIST || ::stat(disk.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
          return std::string();
      }
    }
    if (!disk.empty())
      folders_.emplace(relative, disk);
    return disk;
  }

  // The on-disk path for the UTF-8 name in an on-disk folder: an existing name that differs
  // only in ASCII case (the smallest, when several do), else the name itself.
  std::string File(const std::string& folder, const std::string& name) {
    const Index& index = NamesIn(folder);
    auto found = index.find(LowerAscii(name));
    return folder + "/" + (found != index.end() ? found->second : name);
  }

  void Remember(const std::string& folder, const std::string& name) {
    std::string& kept = NamesIn(folder)[LowerAscii(name)];
    if (kept.empty() || name < kept)
      kept = name;
  }

 private:
  using Index = std::unordered_map<std::string, std::string>;  // lowered name -> name

  Index& NamesIn(const std::string& folder) {
    auto [it, added] = names_.try_emplace(folder);
    if (added) {
      if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
          const std::string name = entry->d_name;
          if (name == "." || name == "..")
            continue;
          std::string& kept = it->second[LowerAscii(name)];
          if (kept.empty() || name < kept)
            kept = name;
        }
        ::closedir(dir);
      }
    }
    return it->second;
  }

  const std::string root_;
  std::unordered_map<std::string, std::string> folders_;  // relative GBK folder -> disk path
  std::unordered_map<std::string, Index> names_;          // disk folder -> its names
};

CUnzipper::CUnzipper(const std::string& archivePath) {
  if (!archivePath.empty())
    OpenZip(archivePath);
}

CUnzipper::~CUnzipper() {
  CloseZip();
}

void CUnzipper::SetProblem(UnzipProblem problem, const std::string& entry) {
  problem_ = problem;
  problemEntry_ = entry;
  if (problem == UnzipProblem::UnsafeName) {
    Base::CLogThread::Writef(Base::CLogThread::kError, "CUnzipper::UnzipFile refused entry %s",
                             entry.c_str());
  } else if (problem == UnzipProblem::DamagedEntry) {
    Base::CLogThread::Writef(Base::CLogThread::kError, "CUnzipper::UnzipFile damaged entry %s",
                             entry.c_str());
  } else if (problem == UnzipProblem::TooLarge) {
    Base::CLogThread::Writef(Base::CLogThread::kError,
                             "CUnzipper::UnzipFile archive over its size limits at %s",
                             entry.c_str());
  } else if (problem == UnzipProblem::TooDeep) {
    Base::CLogThread::Writef(Base::CLogThread::kError, "CUnzipper::UnzipFile entry too deep %s",
                             entry.c_str());
  }
}

bool CUnzipper::WithinLimits(const UnzipEntryInfo& info) {
  if (!IsSafeEntryName(info.name)) {
    SetProblem(UnzipProblem::UnsafeName, info.name);
    return false;
  }
  if (NameDepth(info) > limits_.depth) {
    SetProblem(UnzipProblem::TooDeep, info.name);
    return false;
  }
  if (info.uncompressedSize > limits_.entryBytes) {
    SetProblem(UnzipProblem::TooLarge, info.name);
    return false;
  }
  return true;
}

bool CUnzipper::IsSafeEntryName(const std::string& rawName) {
  std::string name = ToSlashes(rawName);
  // A NUL would cut the name short on its way to the file system, past these checks.
  if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos)
    return false;
  // A drive such as "C:" makes a Windows name absolute.
  if (name.size() >= 2 && name[1] == ':')
    return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos)
      slash = name.size();
    if (name.compare(start, slash - start, "..") == 0 && slash - start == 2)
      return false;
    start = slash + 1;
  }
  return true;
}

bool CUnzipper::OpenZip(const std::string& path) {
  CloseZip();
  if (path.empty())
    return false;
  const Utility::MinizipLibrary* const zip = Utility::LoadMinizipLibrary();
  if (!zip)
    return false;
  std::string absolute = AbsolutePath(path);
  zlib_filefunc64_def io;
  Utility::FillWindowedZipFileIo(&io);
  unzFile archive = zip->open(DiskName(absolute).c_str(), &io);
  if (!archive)
    return false;
  archive_ = archive;
  // The output folder is the archive's path without its extension.
  size_t slash = absolute.find_last_of('/');
  size_t dot = absolute.find_last_of('.');
  outputFolder_ = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                      ? absolute.substr(0, dot)
                      : absolute;
  return true;
}

bool CUnzipper::CloseZip() {
  bool ok = true;
  if (archive_) {
    if (entryOpen_)
      Zip().closeCurrentFile(Archive(archive_));
    ok = Zip().close(Archive(archive_)) == UNZ_OK;
  }
  archive_ = nullptr;
  entryOpen_ = false;
  outputFolder_.clear();
  return ok;
}

bool CUnzipper::SetOutputFolder(const std::string& folder) {
  if (folder.empty())
    return false;
  outputFolder_ = folder;
  // Refuses a file standing in the folder's place.
  return CreateFolderChain(folder);
}

int CUnzipper::GetEntryCount() {
  if (!archive_)
    return 0;
  unz_global_info64 info;
  if (Zip().globalInfo(Archive(archive_), &info) != UNZ_OK)
    return 0;
  return info.number_entry > uint64_t(INT32_MAX) ? INT32_MAX : int(info.number_entry);
}

bool CUnzipper::GotoFirstFile() {
  return archive_ && Zip().goToFirstFile(Archive(archive_)) == UNZ_OK;
}

bool CUnzipper::GotoNextFile() {
  return archive_ && Zip().goToNextFile(Archive(archive_)) == UNZ_OK;
}

bool CUnzipper::GotoEntry(int index) {
  if (index < 0 || index >= GetEntryCount())
    return false;
  if (!GotoFirstFile())
    return false;
  for (int i = 0; i < index; ++i) {
    if (!GotoNextFile())
      return false;
  }
  return true;
}

bool CUnzipper::LocateEntry(const std::string& rawName, bool ignoreFolders) {
  if (!archive_ || rawName.empty())
    return false;
  std::string name = ToSlashes(rawName);
  for (int pass = 0; pass < (ignoreFolders ? 2 : 1); ++pass) {
    for (bool more = GotoFirstFile(); more; more = GotoNextFile()) {
      UnzipEntryInfo info;
      if (!GetCurrentEntryInfo(info))
        return false;
      const std::string candidate = pass == 0 ? info.name : FileNamePart(info.name);
      if (Utility::GbkEqualsNoCase(candidate, name))
        return true;
    }
  }
  return false;
}

bool CUnzipper::GetCurrentEntryInfo(UnzipEntryInfo& info) {
  info = UnzipEntryInfo();
  if (!archive_)
    return false;
  unz_file_info64 raw;
  if (Zip().currentFileInfo(Archive(archive_), &raw, nullptr, 0, nullptr, 0, nullptr, 0) !=
      UNZ_OK) {
    return false;
  }
  std::vector<char> name(raw.size_filename + 1, '\0');
  std::vector<char> comment(raw.size_file_comment + 1, '\0');
  if (Zip().currentFileInfo(Archive(archive_), &raw, name.data(), uLong(name.size()), nullptr, 0,
                            comment.data(), uLong(comment.size())) != UNZ_OK) {
    return false;
  }
  std::string entryName(name.data(), raw.size_filename);
  std::string entryComment(comment.data(), raw.size_file_comment);
  if (raw.flag & kUtf8NameFlag) {
    entryName = platform::Utf8ToGbk(entryName);
    entryComment = platform::Utf8ToGbk(entryComment);
  }
  info.name = ToSlashes(entryName);
  info.comment = entryComment;
  info.versionMadeBy = uint32_t(raw.version);
  info.versionNeeded = uint32_t(raw.version_needed);
  info.flags = uint32_t(raw.flag);
  info.compressionMethod = uint32_t(raw.compression_method);
  info.dosDateTime = uint32_t(raw.dosDate);
  info.crc32 = uint32_t(raw.crc);
  info.compressedSize = raw.compressed_size;
  info.uncompressedSize = raw.uncompressed_size;
  info.internalAttributes = uint32_t(raw.internal_fa);
  info.externalAttributes = uint32_t(raw.external_fa);
  // Archives made on Unix may leave the DOS folder attribute off; a name ending with the
  // separator is a folder there too.
  info.isFolder = (info.externalAttributes & kFolderAttribute) != 0 ||
                  (!info.name.empty() && info.name.back() == '/');
  return true;
}

bool CUnzipper::GetEntryInfo(int index, UnzipEntryInfo& info) {
  if (!GotoEntry(index))
    return false;
  return GetCurrentEntryInfo(info);
}

bool CUnzipper::GetCurrentEntryPath(const std::string& folderIn, std::string& path) {
  if (!archive_)
    return false;
  std::string folder = folderIn.empty() ? outputFolder_ : folderIn;
  if (!CreateFolderChain(folder))
    return false;
  UnzipEntryInfo info;
  if (!GetCurrentEntryInfo(info) || !IsSafeEntryName(info.name))
    return false;
  path = JoinPath(folder, info.name);
  if (platform::IsRegularFile(path))
    platform::MakeWritable(path);
  return true;
}

bool CUnzipper::UnzipFile(const std::string& folderIn, bool ignoreFolders) {
  if (!archive_)
    return false;
  std::string folder = folderIn.empty() ? outputFolder_ : folderIn;
  if (folder.empty())
    return false;
  FolderCache cache(folder);
  uint64_t totalLeft = limits_.totalBytes;
  return ExtractCurrent(folder, ignoreFolders, cache, totalLeft);
}

bool CUnzipper::ExtractCurrent(const std::string& folder, bool ignoreFolders, FolderCache& cache,
                               uint64_t& totalLeft) {
  if (cache.Folder(std::string()).empty())
    return false;
  UnzipEntryInfo info;
  if (!GetCurrentEntryInfo(info) || !WithinLimits(info))
    return false;

  // A folder entry is made under the target folder whether or not folder parts are
  // dropped: the flag only shortens the names of file entries.
  if (info.isFolder)
    return !cache.Folder(info.name).empty();
  const std::string name = ignoreFolders ? FileNamePart(info.name) : info.name;
  const size_t slash = name.rfind('/');
  const std::string diskFolder =
      cache.Folder(slash == std::string::npos ? std::string() : name.substr(0, slash));
  if (diskFolder.empty())
    return false;
  const std::string disk = cache.File(
      diskFolder, platform::GbkToUtf8(slash == std::string::npos ? name : name.substr(slash + 1)));

  // Replace any existing file: remove it first, so that a link standing at the target is
  // replaced rather than followed.
  ::unlink(disk.c_str());
  int fd = open(disk.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0)
    return false;
  cache.Remember(diskFolder, disk.substr(disk.rfind('/') + 1));
  if (!OpenCurrentFile()) {
    close(fd);
    unlink(disk.c_str());
    return false;
  }

  // The declared size was checked; the bytes that really come out are counted as well.
  const uint64_t allowed = std::min(limits_.entryBytes, totalLeft);
  uint64_t written = 0;
  bool writeFailed = false;
  bool overLimit = false;
  int got = 0;
  char buffer[kCopyBlock];
  while ((got = ReadCurrentFile(buffer, kCopyBlock)) > 0) {
    if (uint64_t(got) > allowed - written) {
      overLimit = true;
      break;
    }
    if (write(fd, buffer, size_t(got)) != got) {
      writeFailed = true;
      break;
    }
    written += uint64_t(got);
  }
  totalLeft -= written;
  bool closed = close(fd) == 0;
  bool crcGood = CloseCurrentFile();
  bool reachedEnd = got == 0 && !writeFailed;

  if (reachedEnd && crcGood && closed) {
    SetFileTime(disk, info.dosDateTime);
    return true;
  }
  if (overLimit)
    SetProblem(UnzipProblem::TooLarge, info.name);
  else if (got < 0 || (reachedEnd && !crcGood))
    SetProblem(UnzipProblem::DamagedEntry, info.name);
  // A partly written or damaged file is not left behind to be taken for the real one.
  unlink(disk.c_str());
  return false;
}

bool CUnzipper::UnzipEntry(int index, const std::string& folder, bool ignoreFolders) {
  if (!GotoEntry(index))
    return false;
  return UnzipFile(folder, ignoreFolders);
}

bool CUnzipper::UnzipTo(const std::string& folder, bool ignoreFolders) {
  if (!archive_ || folder.empty())
    return false;
  SetProblem(UnzipProblem::None, std::string());
  // Refuse a hostile or oversized archive as a whole, before any of its entries is written.
  if (GetEntryCount() > limits_.entries) {
    SetProblem(UnzipProblem::TooLarge, std::string());
    return false;
  }
  int count = 0;
  uint64_t declared = 0;
  for (bool more = GotoFirstFile(); more; more = GotoNextFile()) {
    UnzipEntryInfo info;
    if (!GetCurrentEntryInfo(info) || !WithinLimits(info))
      return false;
    declared += info.uncompressedSize;  // each at most entryBytes: no overflow
    if (++count > limits_.entries || declared > limits_.totalBytes) {
      SetProblem(UnzipProblem::TooLarge, info.name);
      return false;
    }
  }
  FolderCache cache(folder);
  if (cache.Folder(std::string()).empty())
    return false;
  if (count == 0 || GetEntryCount() == 0)
    return false;
  uint64_t totalLeft = limits_.totalBytes;
  for (bool more = GotoFirstFile(); more; more = GotoNextFile()) {
    if (!ExtractCurrent(folder, ignoreFolders, cache, totalLeft))
      return false;
  }
  return true;
}

bool CUnzipper::UnzipArchive(const std::string& archivePath, const std::string& folder,
                             bool ignoreFolders) {
  CUnzipper unzipper;
  if (!unzipper.OpenZip(archivePath))
    return false;
  // A file standing in the folder's place is refused here.
  if (!unzipper.SetOutputFolder(folder))
    return false;
  bool ok = unzipper.UnzipTo(folder, ignoreFolders);
  unzipper.CloseZip();
  return ok;
}

bool CUnzipper::OpenCurrentFile() {
  if (!archive_)
    return false;
  if (entryOpen_)
    Zip().closeCurrentFile(Archive(archive_));
  entryOpen_ = Zip().openCurrentFile(Archive(archive_)) == UNZ_OK;
  return entryOpen_;
}

int CUnzipper::ReadCurrentFile(void* buffer, unsigned size) {
  if (!archive_ || !entryOpen_)
    return -1;
  return Zip().readCurrentFile(Archive(archive_), buffer, size);
}

bool CUnzipper::CloseCurrentFile() {
  if (!archive_ || !entryOpen_)
    return false;
  entryOpen_ = false;
  return Zip().closeCurrentFile(Archive(archive_)) == UNZ_OK;
}

bool CUnzipper::CreateFolderChain(const std::string& path) {
  if (path.empty())
    return false;
  // One look at the path: a folder (or a link to one) is there, or nothing is. A file of
  // that name is no folder: reporting success would only move the failure to the first
  // file written below it.
  const platform::FileStatus status = platform::StatPath(path);
  if (status.exists)
    return status.isDirectory || (status.isSymlink && IsFolder(path));
  size_t slash = path.find_last_of('/');
  // A single name is made too (relative to the current directory) rather than reported
  // as made when nothing was created.
  if (slash == std::string::npos)
    return MakeFolder(path);
  if (slash > 0 && !CreateFolderChain(path.substr(0, slash)))
    return false;
  if (slash + 1 == path.size())
    return true;  // "a/b/": the parent was the folder itself
  return MakeFolder(path);
}

bool CUnzipper::CreateParentFolders(const std::string& filePath) {
  size_t slash = filePath.find_last_of('/');
  if (slash == std::string::npos)
    return false;
  if (slash == 0)
    return true;  // the root
  return CreateFolderChain(filePath.substr(0, slash));
}
