#pragma once

#include <optional>
#include <vector>

#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"
#include "viewer/Layer.h"
#include "viewer/dialogs/Resistivitycsv.h"

// The column of the spontaneous potential; every other column is a resistivity log.
inline constexpr char16_t kPotentialColumnName[] = u"自然電位";

// What one file puts into a borehole, converted in full before anything is written.
struct TConvertedFile {
  // Entries of the file's last potential column, if it has one and it is converted.
  std::optional<std::vector<TDepthIntObject>> Potential;
  // Resistivity logs with at least one reading, in the file's column order.
  std::vector<TResistraData> Logs;
};

// Which of the borehole's data objects exist: only their columns are converted.
struct TImportTargets {
  bool Potential = false;
  bool Logs = false;
};

// Converts the values of the columns the targets take, from the file at path. Answers
// the message for the first value that does not convert (file, line, column, text),
// or for a file that gives the targets no reading at all; nothing when file can be
// written.
std::optional<String> ConvertColumns(const String& path, const std::vector<TCsvLogColumn>& columns,
                                     TImportTargets targets, TConvertedFile& file);
