// The test centre's tokens of texts (webcentre.py --token), to compare the lobby's with.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_output.h"

namespace webtest {

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The centre's tokens of these texts, one per text.
inline std::vector<std::string> CentreTokens(const std::vector<std::string>& texts) {
  std::string command =
      "python3 " + std::string(TEST_SOURCE_DIR) + "/tests/peers/gamecentre/webcentre.py --token";
  for (const std::string& text : texts)
    command += " " + (text.empty() ? std::string("''") : Hex(text));
  std::vector<std::string> tokens;
  std::istringstream lines(testsupport::CommandOutput(command));
  std::string token;
  while (std::getline(lines, token)) {
    if (!token.empty() && token.back() == '\r')
      token.pop_back();
    tokens.push_back(token);
  }
  return tokens;
}

}  // namespace webtest
