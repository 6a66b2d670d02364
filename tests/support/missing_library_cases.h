// The ways a library opened at first use can be unusable, for the probes that check what
// a loader then tells: the file is not there, it is there but damaged (empty), or it is a
// library that lacks the functions looked for. The test hands one case at a time to its
// probe child through the environment.
#pragma once

#include <string>
#include <vector>

#include "platform/lazy_library.h"

namespace testsupport {

struct MissingLibraryCase {
  std::string name;      // for the test's trace
  std::string library;   // what the loader is told to open
  std::string function;  // the function it then lacks; empty when it cannot open it at all
};

// The three cases for a library whose first function looked up is `firstFunction`; the
// damaged one is an empty file named `soname` written into `folder`.
std::vector<MissingLibraryCase> MissingLibraryCases(const std::string& folder,
                                                    const std::string& soname,
                                                    const std::string& firstFunction);

// Names the case to the probe child that RunProbe starts next; the probe reads it back.
void HandCaseToProbe(const MissingLibraryCase& c);
MissingLibraryCase CaseInProbe();

// Runs the probe ("Suite.Name") once for each case of MissingLibraryCases(folder, soname,
// firstFunction); the names of the cases it did not pass (empty when it passed them all).
std::vector<std::string> CasesTheProbeFails(const std::string& probe, const std::string& folder,
                                            const std::string& soname,
                                            const std::string& firstFunction);

// Whether `said` is the one line (and line end) that tells the case: "<library> cannot be
// opened (<reason>)" or "<library> lacks the function <function>", then ": <without>;
// install the Debian package <package>".
bool TellsMissingLibrary(const std::string& said, const MissingLibraryCase& c,
                         const std::string& without, const std::string& package);

// Whether `problem` is the case's, with `package` to install.
bool IsCaseProblem(const platform::LibraryProblem& problem, const MissingLibraryCase& c,
                   const std::string& package);

}  // namespace testsupport
