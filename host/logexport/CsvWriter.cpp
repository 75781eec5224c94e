/*
 * Builds the bytes of one CSV file from a borehole's curves. Columns are ordered with the
 * resistivity logs first and the potential last, and each column keeps its CsvNames name by index.
 * Header writes the names in UTF-8 or through EncodeCp932. For Cp932, the finished header is then
 * run through the import's encoding detector before any rows are added. Rows follow, each holding
 * one depth and value pair per column.
 */
#include "host/logexport/CsvWriter.h"

#include <algorithm>
#include <optional>

#include "host/logexport/Cp932Text.h"
#include "host/logexport/CurveNames.h"
#include "platform/rtl/TextDecoder.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

// Each name heads two fields (depth and value), hence ",," between names: A, B and 自然電位 give
// "A,,B,,自然電位\r\n". In Cp932, the first name EncodeCp932 rejects stops the whole header.
std::string Header(const std::vector<String>& names, CsvEncoding encoding) {
  std::string header;
  for (size_t k = 0; k < names.size(); ++k) {
    if (k > 0) header += ",,";
    if (encoding == CsvEncoding::Utf8) {
      header += ToUtf8(names[k]);
      continue;
    }
    const std::optional<std::string> bytes = EncodeCp932(names[k]);
    if (!bytes) {
      throw UnencodableNameError("名前「" + ToUtf8(names[k]) + "」は Shift_JIS (コードページ 932) で書けません", names[k]);
    }
    header += *bytes;
  }
  return header + kLineEnd;
}

}  // namespace

std::string CsvFileBytes(const BoreholeCurves& curves, CsvEncoding encoding) {
  // The potential's column last, as the instruments write it.
  std::vector<const Curve*> columns;
  std::vector<String> names;
  const std::vector<String> curveNames = CsvNames(curves.curves);
  // The first pass takes the logs and the second takes the potential, pushing columns and names
  // together so that index k matches in both.
  for (bool potential : {false, true}) {
    for (size_t k = 0; k < curves.curves.size(); ++k) {
      if (curves.curves[k].potential != potential) continue;
      columns.push_back(&curves.curves[k]);
      names.push_back(curveNames[k]);
    }
  }
  std::string bytes = encoding == CsvEncoding::Utf8 ? "\xEF\xBB\xBF" : "";
  bytes += Header(names, encoding);
  if (encoding == CsvEncoding::Cp932) {
    // Names of half-width kana alone can read as EUC-JP as well: the import would
    // refuse such a file or misread it.
    const TDetectedEncoding detected = DetectTextEncoding(bytes);
    if (detected.Encoding != TTextEncoding::Ansi || detected.Ambiguous) {
      String header;
      for (const String& name : names) header += (header.empty() ? u"" : u",,") + name;
      throw UnencodableNameError("見出し「" + ToUtf8(header) +
                                     "」は Shift_JIS (コードページ 932) で書くと、読み込むときに文字コードを判別できません",
                                 header);
    }
  }
  size_t rows = 0;
  // The longest column sets the row count: columns of 3 and 5 readings give 5 rows.
  for (const Curve* column : columns) rows = std::max(rows, column->readings.size());
  // The values are ASCII in either encoding.
  for (size_t row = 0; row < rows; ++row) {
    std::string line;
    for (size_t k = 0; k < columns.size(); ++k) {
      if (k > 0) line += ',';
      const std::vector<CurveReading>& readings = columns[k]->readings;
      // A column past its last reading adds one ",", which with the separator makes its pair two
      // empty fields.
      if (row < readings.size()) {
        line += ToUtf8(readings[row].DepthText()) + "," + ToUtf8(columns[k]->ValueText(readings[row]));
      }
      else line += ',';
    }
    bytes += line + kLineEnd;
  }
  return bytes;
}
