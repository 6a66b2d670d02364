// Runs the Python test centre's codec command line and reads its output blocks.
#pragma once

#include <unistd.h>
#include <cstdint>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/protocol/record_walkers.h"
#include "tests/support/command_output.h"

namespace testing_records {

// Turns the test centre's text output into data for the tests. RunPeer runs the command and reads
// its output line by line, filling a PeerBlock from each "msg" line on and storing it at "end";
// FromHex decodes the body. Field values stay text keyed by path, so they compare directly with
// the map Dump makes of a record.
struct PeerBlock {
  int32_t id = 0;
  std::string name, tag;
  std::vector<uint8_t> body;
  bool error = false;
  std::string errorKind;
  long rest = 0;
  FieldMap fields;
};

inline std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  if (hex == "-")
    return out;
  // Takes two digits at a time; a lone last digit is dropped, so "0a1" gives the single byte 0x0A.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Runs "python3 cli.py <args>" (optionally with stdin from `input`) and parses its blocks.
// Returns false when the command failed.
inline bool RunPeer(const std::string& args, const std::string& input,
                    std::vector<PeerBlock>& blocks) {
  int status = -1;
  const std::string out = testsupport::CommandOutput(
      "python3 " TEST_SOURCE_DIR "/tests/peers/gamecentre/cli.py " + args, input, &status);
  if (status != 0)
    return false;

  std::istringstream lines(out);
  std::string line;
  PeerBlock cur;
  while (std::getline(lines, line)) {
    std::istringstream ls(line);
    std::string word;
    ls >> word;
    if (word == "msg") {
      // Start from a fresh block, or error, rest and fields of the previous message would carry
      // over.
      cur = PeerBlock{};
      ls >> cur.id >> cur.name >> cur.tag;
    } else if (word == "hex") {
      std::string h;
      ls >> h;
      cur.body = FromHex(h);
    } else if (word == "rest") {
      ls >> cur.rest;
    } else if (word == "error") {
      cur.error = true;
      ls >> cur.errorKind;
    } else if (word == "f") {
      std::string path, value;
      ls >> path >> value;
      cur.fields[path] = value;
    } else if (word == "end") {
      // Only "end" stores the block, so one cut off before it is lost.
      blocks.push_back(cur);
    }
  }
  return true;
}

}  // namespace testing_records
