#include "lobby/sign_in/package_apply.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/log_thread.h"
#include "platform/files.h"
#include "utility/files/file_system.h"

namespace lobby {

using Base::CLogThread;

namespace {

constexpr char kJournalHeader[] = "updates-journal 1";

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

// A relative path of plain names: no empty, "." or ".." part, no control character (the
// journal keeps one move a line, its two paths apart with a tab).
bool IsPlainRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/')
    return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..")
      return false;
    start = slash + 1;
  }
  return std::none_of(path.begin(), path.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// What a folder of the program folder holds, read once: lower-case name -> the entry as
// the folder spells it (the first by name where two differ only in case, as the path
// look-ups choose).
using FolderNames = std::map<std::string, platform::DirEntry>;

FolderNames ReadFolder(const std::string& folder) {
  FolderNames names;
  std::vector<platform::DirEntry> entries;
  if (platform::ListDirectory(folder, &entries)) {
    for (platform::DirEntry& e : entries)
      names.emplace(Lower(e.name), std::move(e));
  }
  return names;
}

// Walks one staging folder (`from`, relative) against its target folder (`to`, relative,
// spelled as on disk; `targetExists` when the folder is already there).
bool PlanFolder(const std::string& programFolder, const std::string& from, const std::string& to,
                bool targetExists, std::vector<PackageMove>* moves) {
  std::vector<platform::DirEntry> entries;
  if (!platform::ListDirectory(programFolder + from, &entries))
    return false;
  const FolderNames existing = targetExists ? ReadFolder(programFolder + to) : FolderNames{};
  for (const platform::DirEntry& e : entries) {
    const std::string relative =
        from.substr(std::string_view(kPackageStagingFolder).size()) + e.name;
    const auto found = existing.find(Lower(e.name));
    const bool exists = found != existing.end();
    const std::string target = to + (exists ? found->second.name : e.name);
    if (e.isDirectory) {
      // A folder of ours that is a link could lead the package anywhere, games/ included.
      if (exists && found->second.isSymlink) {
        CLogThread::Writef(CLogThread::kError, "package folder %s lies behind a link",
                           relative.c_str());
        return false;
      }
      if (exists && !found->second.isDirectory) {
        CLogThread::Writef(CLogThread::kError, "package folder %s would replace a file",
                           relative.c_str());
        return false;
      }
      if (!PlanFolder(programFolder, from + e.name + "/", target + "/", exists, moves))
        return false;
    } else if (!e.isRegular || !IsConfigurationFile(relative)) {
      CLogThread::Writef(CLogThread::kError, "package entry %s left out: not configuration",
                         relative.c_str());
    } else if (exists && found->second.isDirectory) {
      CLogThread::Writef(CLogThread::kError, "package file %s would replace a folder",
                         relative.c_str());
      return false;
    } else {
      moves->push_back({from + e.name, target});
    }
  }
  return true;
}

bool ReadJournal(const std::string& programFolder, std::vector<PackageMove>* moves) {
  std::string text;
  if (!platform::ReadWholeFile(programFolder + kPackageJournal, &text))
    return false;
  size_t start = 0;
  bool header = true;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (header) {
      if (line != kJournalHeader)
        return false;
      header = false;
      continue;
    }
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
      return false;
    PackageMove move{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
    // Only moves out of the staging folder to plain places of the program folder.
    if (!move.from.starts_with(kPackageStagingFolder) || !IsPlainRelativePath(move.from) ||
        !IsPlainRelativePath(move.to))
      return false;
    moves->push_back(std::move(move));
  }
  return !header;
}

void RemoveStaging(const std::string& programFolder) {
  Utility::DeleteFolder(programFolder + kPackageStagingFolder, nullptr, false);
}

}  // namespace

bool IsConfigurationFile(std::string_view relativePath) {
  if (!IsPlainRelativePath(relativePath))
    return false;
  const std::string lower = Lower(relativePath);
  if (lower.starts_with("games/") || lower.starts_with(Lower(kPackageStagingFolder)))
    return false;
  // The player's own files are never the package's: the per-user settings (which name the
  // folders recordings and screenshots are written to), the mail and the updater's lists.
  for (std::string_view own : {"userconfig/", "mail/", "update/"})
    if (lower.starts_with(own))
      return false;
  if (lower == "versioncombine.zip")
    return true;  // the module catalogue
  const size_t slash = lower.rfind('/');
  const std::string_view name =
      std::string_view(lower).substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos)
    return false;
  static const std::set<std::string_view> kKinds = {"ini",  "lua", "xml", "png", "jpg",
                                                    "jpeg", "bmp", "gif", "ico"};
  return kKinds.count(name.substr(dot + 1)) != 0;
}

bool PlanPackageMoves(const std::string& programFolder, std::vector<PackageMove>* moves) {
  moves->clear();
  return PlanFolder(programFolder, kPackageStagingFolder, std::string(), true, moves);
}

bool WritePackageJournal(const std::string& programFolder, const std::vector<PackageMove>& moves) {
  std::string text = kJournalHeader;
  text += '\n';
  for (const PackageMove& move : moves) {
    text += move.from;
    text += '\t';
    text += move.to;
    text += '\n';
  }
  // On the disk in this order: the staged files, then the journal that moves them, so that
  // a power cut never leaves a journal pointing at files the disk does not hold whole.
  if (!platform::SyncFileSystemOf(programFolder))
    return false;
  return platform::WriteWholeFile(programFolder + kPackageJournal, text) &&
         platform::SyncToDisk(programFolder + kPackageJournal) &&
         platform::SyncToDisk(programFolder);
}

bool FinishPackageMoves(const std::string& programFolder) {
  std::vector<PackageMove> moves;
  if (!ReadJournal(programFolder, &moves)) {
    CLogThread::Write(CLogThread::kError, "package journal unreadable: the package is dropped");
    platform::RemoveFile(programFolder + kPackageJournal);
    RemoveStaging(programFolder);
    return false;
  }
  bool whole = true;
  std::set<std::string> folders;  // each target folder made once
  for (const PackageMove& move : moves) {
    const std::string from = programFolder + move.from;
    const size_t slash = move.to.rfind('/');
    if (!platform::IsRegularFile(from))
      continue;  // moved before the interruption
    if (slash != std::string::npos && folders.insert(move.to.substr(0, slash)).second)
      Utility::CreateDirectoryTree(programFolder + move.to.substr(0, slash));
    if (const int error = platform::RenamePathAsSpelled(from, programFolder + move.to)) {
      CLogThread::Writef(CLogThread::kError, "package file %s not put in place (errno %d)",
                         move.to.c_str(), error);
      whole = false;
    }
  }
  if (whole) {
    // The moves are on the disk before the journal that would redo them goes.
    platform::SyncFileSystemOf(programFolder);
    platform::RemoveFile(programFolder + kPackageJournal);
    RemoveStaging(programFolder);
  }
  return whole;
}

bool ApplyUnpackedPackage(const std::string& programFolder) {
  std::vector<PackageMove> moves;
  if (!PlanPackageMoves(programFolder, &moves) || !WritePackageJournal(programFolder, moves)) {
    RemoveStaging(programFolder);
    return false;
  }
  return FinishPackageMoves(programFolder);
}

void RecoverPackageApply(const std::string& programFolder) {
  if (platform::PathExists(programFolder + kPackageJournal)) {
    CLogThread::Write(CLogThread::kInfo, "finishing a configuration package cut short");
    if (!FinishPackageMoves(programFolder)) {
      // Tried once more at this start; the next package starts clean.
      platform::RemoveFile(programFolder + kPackageJournal);
      RemoveStaging(programFolder);
    }
    return;
  }
  if (platform::PathExists(programFolder + kPackageStagingFolder)) {
    CLogThread::Write(CLogThread::kInfo, "dropping a configuration package cut short");
    RemoveStaging(programFolder);
  }
}

}  // namespace lobby
