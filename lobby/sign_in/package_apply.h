// Puts an unpacked configuration package in place over the program folder so that an
// interruption never leaves a mix of old, new and half-written files. The package is
// unpacked whole into the staging folder first; a journal of the moves is written; then
// each unpacked file is moved over its target with a rename, which replaces a file at once.
// A start that finds the journal finishes the moves; a start that finds a staging folder
// without one deletes it (nothing of it was in place yet).
//
// A configuration package writes configuration only: INI, Lua, XML, the module catalogue
// "versioncombine.zip" and pictures. It never replaces a program, a shared object or
// anything under games/ (those come through the updater's verified installs), nor the
// player's own files under UserConfig/, mail/ and Update/; such entries are left out with
// a log line.
//
// Any one thread at a time per program folder (the package worker, or the start).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lobby {

// Inside the program folder: where a package is unpacked, and the journal of its moves.
inline constexpr char kPackageStagingFolder[] = "updates.unpack/";
inline constexpr char kPackageJournal[] = "updates.journal";

// Whether a configuration package may write the file at `relativePath` (GBK, '/' between
// folders, relative to the program folder).
bool IsConfigurationFile(std::string_view relativePath);

// One move: the unpacked file and its target, both relative to the program folder.
struct PackageMove {
  std::string from;
  std::string to;
  bool operator==(const PackageMove&) const = default;
};

// The moves that put the staging folder's files in place, targets spelled as the folder
// already spells them (each folder is read once). Files a configuration package may not
// write are left out. False when the package cannot be put in place whole (a file would
// replace a folder, or a folder a file).
bool PlanPackageMoves(const std::string& programFolder, std::vector<PackageMove>* moves);

// Writes the journal (through a temporary file and a rename). False when it cannot.
bool WritePackageJournal(const std::string& programFolder, const std::vector<PackageMove>& moves);

// Makes the moves of the journal whose unpacked file is still there. True when every one
// is in place; the journal and the staging folder are removed then.
bool FinishPackageMoves(const std::string& programFolder);

// Plan, journal and moves: true when the package is in place. A package that cannot be put
// in place whole changes nothing.
bool ApplyUnpackedPackage(const std::string& programFolder);

// At start, before anything reads the folder: an apply that was cut short is finished
// (journal present) or undone (staging folder without a journal).
void RecoverPackageApply(const std::string& programFolder);

}  // namespace lobby
