/*
 * Builds the unusable-library cases, hands each to a probe child through two environment
 * variables, and checks what the loader reported. The parent sets the variables before RunProbe,
 * and the child reads them back with CaseInProbe. An empty function name means throughout that the
 * library cannot be opened at all, and both checks choose what to expect by it.
 */
#include "tests/support/missing_library_cases.h"

#include <cstdlib>
#include <fstream>

#include "tests/support/child_probe.h"

namespace testsupport {
namespace {

constexpr char kLibraryVariable[] = "MISSING_LIBRARY_CASE_LIBRARY";
constexpr char kFunctionVariable[] = "MISSING_LIBRARY_CASE_FUNCTION";

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size test comes first, since the subtraction would wrap for a text shorter than the
  // suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<MissingLibraryCase> MissingLibraryCases(const std::string& folder,
                                                    const std::string& soname,
                                                    const std::string& firstFunction) {
  const std::string empty = folder + "/" + soname;
  // The temporary stream creates the file, or empties an existing one, and closes it at the end of
  // the statement.
  std::ofstream{empty};
  return {{"not there", "/nonexistent/" + soname, ""},
          {"an empty file", empty, ""},
          // zlib is everywhere, and has none of the functions of the others.
          {"another library", "libz.so.1", firstFunction}};
}

void HandCaseToProbe(const MissingLibraryCase& c) {
  setenv(kLibraryVariable, c.library.c_str(), 1);
  // Set even when empty, so the function of an earlier case does not linger.
  setenv(kFunctionVariable, c.function.c_str(), 1);
}

MissingLibraryCase CaseInProbe() {
  const char* library = std::getenv(kLibraryVariable);
  const char* function = std::getenv(kFunctionVariable);
  // The name is not handed over, so it is empty in the child.
  return {"", library ? library : "", function ? function : ""};
}

std::vector<std::string> CasesTheProbeFails(const std::string& probe, const std::string& folder,
                                            const std::string& soname,
                                            const std::string& firstFunction) {
  std::vector<std::string> failed;
  for (const MissingLibraryCase& c : MissingLibraryCases(folder, soname, firstFunction)) {
    HandCaseToProbe(c);
    // A child that did not start or timed out gives no value, which also differs from kProbePassed
    // and counts as a failure.
    if (RunProbe(probe) != kProbePassed)
      failed.push_back(c.name);
  }
  return failed;
}

bool TellsMissingLibrary(const std::string& said, const MissingLibraryCase& c,
                         const std::string& without, const std::string& package) {
  const std::string start = c.function.empty() ? c.library + " cannot be opened ("
                                               : c.library + " lacks the function " + c.function;
  const std::string end = ": " + without + "; install the Debian package " + package + "\n";
  // The text of the reason is left open between start and end. The first line break must be the
  // last character, which rules out a second line.
  return StartsWith(said, start) && EndsWith(said, end) && said.find('\n') == said.size() - 1;
}

bool IsCaseProblem(const platform::LibraryProblem& problem, const MissingLibraryCase& c,
                   const std::string& package) {
  // A reason must be present exactly when no function is named, that is, when opening failed.
  return problem.Missing() && problem.library == c.library && problem.function == c.function &&
         problem.package == package && problem.reason.empty() == !c.function.empty();
}

}  // namespace testsupport
