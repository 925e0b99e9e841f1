#pragma once
// A builtin call of a first-generation script: the builtin's name and the texts of its arguments, as
// written in the script (variable names already encoded). The receiver evaluates the texts itself.
#include <string>
#include <vector>

struct CallRecord {
  std::string name;
  std::vector<std::string> args;
  int ArgumentCount() const { return static_cast<int>(args.size()); }
};
