/*
 * Exports boreholes' readings to LAS or CSV files. The kTypes table ties each LogFileFormat to its
 * writer. ExportLogFile reads the curves, refuses a borehole without values or with a potential
 * out of range, and hands the chosen writer's bytes to WriteUserFile. TryExportLogFile turns the
 * three error kinds it catches into an outcome. ExportLogFiles runs it per borehole and records
 * successful paths in OutputFiles, so that a later borehole with the same path is reported as a
 * collision instead of overwriting.
 */
#include "host/logexport/LogFileExport.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/files/NativePath.h"
#include "host/files/OutputFiles.h"
#include "host/files/SafeFileName.h"
#include "host/files/UserFile.h"
#include "host/logexport/LasWriter.h"

namespace {

std::string WriteLas(const BoreholeCurves& curves, const LogFileOptions& options) {
  return LasFileText(curves, options.asciiMnemonics, options.date);
}

std::string WriteCsv(const BoreholeCurves& curves, const LogFileOptions& options) {
  try {
    return CsvFileBytes(curves, options.encoding);
  } catch (const UnencodableNameError& error) {
    // Rethrown as UnencodableNameError with the borehole's name in front and the same Name(), so
    // TryExportLogFile still marks the outcome unencodable.
    throw UnencodableNameError("ボーリング " + ToUtf8(curves.name) + " の" + error.what(), error.Name());
  }
}

// The flags follow the options: CSV takes an encoding, LAS takes ascii mnemonics.
constexpr LogFileType kTypes[] = {
    {LogFileFormat::Las, "las", "LAS 2.0", ".las", false, true, WriteLas},
    {LogFileFormat::Csv, "csv", "CSV", ".csv", true, false, WriteCsv},
};

// The import reads a potential with one decimal into a 32-bit number: a larger one
// would make a file that does not read back, so it is refused here instead.
constexpr int64_t kMostImportedPotential = 214748364;

void CheckPotential(const BoreholeCurves& curves) {
  for (const Curve& curve : curves.curves) {
    if (!curve.potential) continue;
    for (const CurveReading& reading : curve.readings) {
      if (!reading.value) continue;
      const int64_t millivolts = *reading.value;
      // The bound is symmetric and inclusive: ±214748364 passes, and 214748365 is refused.
      if (millivolts > kMostImportedPotential || millivolts < -kMostImportedPotential) {
        throw LogExportError("ボーリング " + ToUtf8(curves.name) + " の深度 " + ToUtf8(reading.DepthText()) +
                             " m の自然電位 " + ToUtf8(curve.ValueText(reading)) + " mV は読み込める範囲 (±" +
                             std::to_string(kMostImportedPotential) + " mV) を超えるので、書き出せません");
      }
    }
  }
}

}  // namespace

std::span<const LogFileType> LogFileTypes() { return kTypes; }

const LogFileType& TypeOf(LogFileFormat format) {
  for (const LogFileType& type : kTypes) {
    if (type.format == format) return type;
  }
  // Reached only if kTypes lacks an entry for a format.
  throw std::logic_error("a log file format without its type");
}

QString LogFileExtension(LogFileFormat format) { return QString::fromLatin1(TypeOf(format).extension); }

void ExportLogFile(TBoringLogData* borehole, const std::string& path, const LogFileOptions& options) {
  const BoreholeCurves curves = ReadCurves(borehole);
  // Checked before any writer runs, since LasFileText reads the first and last lines and requires
  // values.
  if (!curves.HasValues()) {
    throw LogExportError("ボーリング " + ToUtf8(curves.name) + " には書き出す検層データがありません");
  }
  // Run before writing, so a refused potential leaves no file.
  CheckPotential(curves);
  WriteUserFile(path, TypeOf(options.format).write(curves, options));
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
    // The file error's text gets the shown path in front.
    outcome.error = Shown(path) + " を書き込めません: " + error.what();
  }
  return outcome;
}

void ExportLogFiles(const std::vector<TBoringLogData*>& boreholes, const std::vector<std::string>& paths,
                    const LogFileOptions& options, const std::function<void(size_t done, size_t total)>& progress,
                    const std::function<void(const LogFileOutcome& outcome)>& report) {
  OutputFiles written;
  for (size_t i = 0; i < boreholes.size(); ++i) {
    // Progress counts boroheads already handled, so the first call is 0 of n and n of n is never
    // told.
    progress(i, boreholes.size());
    // Only paths written without error were added, so a path whose earlier write failed can still
    // be taken by a later borehole.
    if (written.Holds(paths[i])) {
      LogFileOutcome collision;
      collision.borehole = boreholes[i];
      collision.path = paths[i];
      // A collision is not an encoding failure, so unencodable stays false.
      collision.error = CollisionMessage(Shown(paths[i]));
      report(collision);
      continue;
    }
    const LogFileOutcome outcome = TryExportLogFile(boreholes[i], paths[i], options);
    if (outcome.error.empty()) written.Add(paths[i]);
    report(outcome);
  }
}

std::vector<std::string> LogFilePaths(const std::vector<TBoringLogData*>& boreholes, const std::string& folder,
                                      LogFileFormat format) {
  std::vector<String> names;
  // Names are taken in borehole order, so each path lines up with its borehole by index, as
  // ExportLogFiles expects.
  for (TBoringLogData* borehole : boreholes) names.push_back(borehole->BoringName);
  std::vector<std::string> paths;
  for (const QString& name : SafeFileNames(names)) {
    paths.push_back((std::filesystem::path(folder) / NativePath(name + LogFileExtension(format))).string());
  }
  return paths;
}
