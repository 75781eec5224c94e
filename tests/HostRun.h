#pragma once

// The program run as a user runs it, through the shell: its standard output and error
// and its exit status, caught in files of a folder of the test's.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/FileText.h"

struct HostResult {
  int status = -1;  // -1: the shell could not run it
  std::string out;
  std::string err;
};

// Runs program with args (each quoted for the shell) and no standard input; prefix goes
// before it on the command line (such as "LANG=C " or an environment). Standard output
// and error reach their files through pipes, as a script that reads them would see them.
inline HostResult RunHost(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& folder, const std::string& prefix = "") {
  std::string command = "( ( (" + prefix + "exec '" + program + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " </dev/null); echo $? >'" + (folder / "status.txt").string() + "') 2>&1 1>&3 | cat >'" +
             (folder / "err.txt").string() + "') 3>&1 | cat >'" + (folder / "out.txt").string() + "'";
  HostResult result;
  if (std::system(command.c_str()) != 0) return result;
  result.status = std::stoi(ReadText(folder / "status.txt"));
  result.out = ReadText(folder / "out.txt");
  result.err = ReadText(folder / "err.txt");
  return result;
}
