#include "host/logexport/LogFileExport.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/files/NativePath.h"
#include "host/files/SafeFileName.h"
#include "host/files/UserFile.h"
#include "host/logexport/BoreholeCurves.h"
#include "host/logexport/LasWriter.h"

QString LogFileExtension(LogFileFormat format) {
  return format == LogFileFormat::Las ? QStringLiteral(".las") : QStringLiteral(".csv");
}

namespace {

// The import reads a potential with one decimal into a 32-bit number: a larger one
// would make a file that does not read back, so it is refused here instead.
constexpr int64_t kMostImportedPotential = 214748364;

void CheckPotential(const BoreholeCurves& curves) {
  for (const Curve& curve : curves.curves) {
    if (!curve.potential) continue;
    for (const CurveReading& reading : curve.readings) {
      if (reading.value.empty()) continue;
      const int64_t millivolts = std::stoll(ToUtf8(reading.value));
      if (millivolts > kMostImportedPotential || millivolts < -kMostImportedPotential) {
        throw LogExportError("ボーリング " + ToUtf8(curves.name) + " の深度 " + ToUtf8(reading.depth) + " m の自然電位 " +
                             ToUtf8(reading.value) + " mV は読み込める範囲 (±" + std::to_string(kMostImportedPotential) +
                             " mV) を超えるので、書き出せません");
      }
    }
  }
}

}  // namespace

void ExportLogFile(TBoringLogData* borehole, const std::string& path, const LogFileOptions& options) {
  const BoreholeCurves curves = ReadCurves(borehole);
  if (!curves.HasValues()) {
    throw LogExportError("ボーリング " + ToUtf8(curves.name) + " には書き出す検層データがありません");
  }
  CheckPotential(curves);
  std::string bytes;
  if (options.format == LogFileFormat::Las) {
    bytes = LasFileText(curves, options.asciiMnemonics, options.date);
  } else {
    try {
      bytes = CsvFileBytes(curves, options.encoding);
    } catch (const UnencodableNameError& error) {
      throw UnencodableNameError("ボーリング " + ToUtf8(curves.name) + " の" + error.what(), error.Name());
    }
  }
  WriteUserFile(path, bytes);
}

LogFileOutcome TryExportLogFile(TBoringLogData* borehole, const std::string& path, const LogFileOptions& options) {
  LogFileOutcome outcome;
  outcome.borehole = borehole;
  outcome.path = path;
  try {
    ExportLogFile(borehole, path, options);
  } catch (const UnencodableNameError& error) {
    outcome.error = error.what();
    outcome.unencodable = true;
  } catch (const LogExportError& error) {
    outcome.error = error.what();
  } catch (const FileError& error) {
    outcome.error = Shown(path) + " を書き込めません: " + error.what();
  }
  return outcome;
}

std::vector<std::string> LogFilePaths(const std::vector<TBoringLogData*>& boreholes, const std::string& folder,
                                      LogFileFormat format) {
  std::vector<String> names;
  for (TBoringLogData* borehole : boreholes) names.push_back(borehole->BoringName);
  std::vector<std::string> paths;
  for (const QString& name : SafeFileNames(names)) {
    paths.push_back((std::filesystem::path(folder) / NativePath(name + LogFileExtension(format))).string());
  }
  return paths;
}
