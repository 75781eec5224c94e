// Each add-on's dynamic symbol table holds its exports and nothing else of ours.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// Runs nm on the library and keeps the last space-separated field of each output line, the symbol
// name. A pipe that fails to open, or an nm that exits non-zero, fails the test.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  const std::string command = "nm -D --defined-only " + path;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::set<std::string> symbols;
  if (pipe == nullptr) return symbols;
  char line[1024];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    // Strips the line ending so it does not stick to the name.
    text.erase(text.find_last_not_of("\r\n") + 1);
    // With no space, rfind gives npos, and npos + 1 wraps to 0, so the whole line is taken.
    symbols.insert(text.substr(text.rfind(' ') + 1));
  }
  EXPECT_EQ(pclose(pipe), 0);
  return symbols;
}

// Entry points that both add-ons export.
const std::set<std::string> kShared = {"init", "create_data", "destroy_data", "get", "build", "get_additional_name"};

std::set<std::string> With(std::set<std::string> own) {
  own.insert(kShared.begin(), kShared.end());
  return own;
}

TEST(Exports, EachAddonExportsExactlyItsEntryPoints) {
  const struct {
    const char* file;
    std::set<std::string> exports;
  } cases[] = {
      {"ResistraData.so", With({"get_data_count", "get_data_name"})},
      {"Resistra.so", With({"set_data_accesser", "set_current_data", "get_menu", "on_menu", "show_setting",
                            "get_setting", "build_setting", "get_column_count", "get_column", "draw_column_header",
                            "draw_column", "legend"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The sets must be equal, so any extra symbol fails the test as surely as a missing one.
    EXPECT_EQ(DefinedDynamicSymbols(std::string(ADDON_DIR) + "/" + c.file), c.exports);
  }
}

}  // namespace
