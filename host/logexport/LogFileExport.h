#pragma once

#include <QDate>
#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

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

// The files of the boreholes in folder, one each: SafeFileNames of the boreholes'
// names with the format's extension, so that no two write one file.
std::vector<std::string> LogFilePaths(const std::vector<TBoringLogData*>& boreholes, const std::string& folder,
                                      LogFileFormat format);
