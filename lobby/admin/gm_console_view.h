// The administrators' console as the lobby's handlers see it: its balance-score list. The
// console's window sets its port in LobbyViews while it has one; without it the rows are
// dropped.
//
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace lobby {

class IGmConsoleView {
 public:
  virtual ~IGmConsoleView() = default;
  // A row: numeric id, nickname, balance score, extra balance score, seconds, rounds.
  virtual void AddRow(const std::vector<std::string>& texts) = 0;
  // The row of the numeric id (the first text) takes the other three.
  virtual void UpdateRow(const std::vector<std::string>& texts) = 0;
};

}  // namespace lobby
