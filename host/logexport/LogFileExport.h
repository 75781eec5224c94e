#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/logexport/BoreholeCurves.h"
#include "host/logexport/CsvWriter.h"
#include "host/logexport/Room.h"
#include "hostapi/Boringlogdata.h"

enum class LogFileFormat { Las, Csv };

// How the readings are written.
struct LogFileOptions {
  LogFileFormat format = LogFileFormat::Las;
  CsvEncoding encoding = CsvEncoding::Cp932;  // CSV only
  bool asciiMnemonics = false;                 // LAS only: RES1, RES2, ... for the logs
  QDate date = QDate::currentDate();           // LAS: the ~Well's DATE
};

// A format the readings can be written in.
struct LogFileType {
  LogFileFormat format;
  const char* name;          // as the command line takes it, in lower case
  const char* description;   // as the window offers it
  const char* extension;     // with its dot
  bool encodings;            // whether options.encoding applies
  bool asciiMnemonics;       // whether options.asciiMnemonics applies
  // The file's bytes. Raises UnencodableNameError.
  std::string (*write)(const BoreholeCurves& curves, const LogFileOptions& options);
};

// Every format, in the order the window offers them.
std::span<const LogFileType> LogFileTypes();
const LogFileType& TypeOf(LogFileFormat format);

// ".las" or ".csv".
QString LogFileExtension(LogFileFormat format);

// A borehole whose readings cannot be written; what() names it and says why.
class LogExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the borehole's readings to path, whole or not at all (the user-file writer).
// Raises LogExportError for a borehole without a reading that has a value (no file is
// made), UnencodableNameError, and FileError.
void ExportLogFile(TBoringLogData* borehole, const std::string& path, const LogFileOptions& options);

// What became of one borehole.
struct LogFileOutcome {
  TBoringLogData* borehole = nullptr;
  std::string path;
  // Empty when the file was written; otherwise why not, with the borehole's name or
  // the path.
  std::string error;
  bool unencodable = false;  // the error is an UnencodableNameError
};

// ExportLogFile, with a failure told in the outcome instead of raised.
LogFileOutcome TryExportLogFile(TBoringLogData* borehole, const std::string& path, const LogFileOptions& options);

// Writes each of the boreholes to its path (paths[i] for boreholes[i]), telling progress
// before each and report after each. A path that reaches a file written before in the
// same call is not written again: its outcome says so (CollisionMessage).
void ExportLogFiles(const std::vector<TBoringLogData*>& boreholes, const std::vector<std::string>& paths,
                    const LogFileOptions& options, const std::function<void(size_t done, size_t total)>& progress,
                    const std::function<void(const LogFileOutcome& outcome)>& report);

// The files of the boreholes in folder, one each: SafeFileNames of the boreholes'
// names with the format's extension, so that no two write one file.
std::vector<std::string> LogFilePaths(const std::vector<TBoringLogData*>& boreholes, const std::string& folder,
                                      LogFileFormat format);
