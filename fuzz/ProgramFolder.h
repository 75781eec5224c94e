#pragma once

#include <filesystem>
#include <string>

// The folder of the running program: the fuzz preset builds the add-ons beside it.
inline std::string ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}
