#pragma once
// The example content of the source tree laid out as the program directory holds it: examples/script
// under script\examples, examples/player under player\examples. The examples are read from the
// source tree, so a test plays exactly what the repository ships.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace exampletest {

inline std::filesystem::path ExamplesDir() { return SORVANE_EXAMPLES_DIR; }

// (path under the program directory with '/' separators, bytes), for the headless driver.
inline std::vector<std::pair<std::string, std::string>> ExampleFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* folder : {"script", "player"}) {
    const std::filesystem::path root = ExamplesDir() / folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = entry.path().lexically_relative(root).generic_string();
      files.emplace_back(std::string(folder) + "/examples/" + relative, testsupport::ReadFileBytes(entry.path()));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The bytes of an example by its path under the program directory ("script\\examples\\a\\b.txt").
inline std::string ExampleText(std::string programPath) {
  std::replace(programPath.begin(), programPath.end(), '\\', '/');
  const size_t folderEnd = programPath.find('/');
  const std::string folder = programPath.substr(0, folderEnd);
  const std::string rest = programPath.substr(folderEnd + 1 + std::string("examples/").size());
  return testsupport::ReadFileBytes(ExamplesDir() / folder / rest);
}

}  // namespace exampletest
