/*
 * Runs a writer with a page progress line and clears the line both on success and on a FileError;
 * the output path goes to standard output only after success.
 */
#include "host/commands/WriteOutput.h"

#include <iostream>

#include "host/commands/ProgressLine.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"

void WriteOutput(const std::string& what, const QString& output,
                 const std::function<void(const DrawProgress& progress)>& write) {
  ProgressLine line(what, ProgressLine::Unit::kPages);
  try {
    write([&line](size_t done, size_t total) { line.Update(done, total); });
  } catch (const FileError& error) {
    line.Clear();
    throw FileError(Shown(NativePath(output)) + " を書き込めません: " + error.what());
  }
  line.Clear();
  std::cout << NativePath(output) << "\n" << std::flush;
}
