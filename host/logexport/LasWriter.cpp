#include "host/logexport/LasWriter.h"

#include <QString>
#include <algorithm>
#include <limits>

#include "host/logexport/CurveNames.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

// One line of ~Ascii: its depth and, per curve, the reading written there (or none).
struct DataLine {
  int64_t centimetres = 0;
  const CurveReading* first = nullptr;  // whose depth the line shows
  std::vector<const CurveReading*> readings;
};

// The curves' readings joined into lines by depth: at a depth, the k-th reading of
// each curve there goes to the k-th line of that depth.
std::vector<DataLine> JoinByDepth(const std::vector<Curve>& curves) {
  std::vector<DataLine> lines;
  std::vector<size_t> next(curves.size(), 0);
  for (;;) {
    int64_t depth = std::numeric_limits<int64_t>::max();
    for (size_t k = 0; k < curves.size(); ++k) {
      if (next[k] < curves[k].readings.size()) depth = std::min(depth, curves[k].readings[next[k]].Centimetres());
    }
    if (depth == std::numeric_limits<int64_t>::max()) break;
    // As many lines as the curve that holds this depth most often.
    for (bool any = true; any;) {
      DataLine line;
      line.centimetres = depth;
      line.readings.assign(curves.size(), nullptr);
      any = false;
      for (size_t k = 0; k < curves.size(); ++k) {
        if (next[k] < curves[k].readings.size() && curves[k].readings[next[k]].Centimetres() == depth) {
          line.readings[k] = &curves[k].readings[next[k]++];
          if (line.first == nullptr) line.first = line.readings[k];
          any = true;
        }
      }
      if (any) lines.push_back(std::move(line));
    }
  }
  return lines;
}

std::string Padded(std::string text, size_t width) {
  // Counted in characters, so that Japanese names line up about as well as ASCII ones.
  const size_t length = static_cast<size_t>(QString::fromStdString(text).size());
  if (length < width) text.append(width - length, ' ');
  return text;
}

// " MNEM.UNIT   DATA   : DESCRIPTION"
std::string HeaderLine(const std::string& mnemonicUnit, const std::string& data, const std::string& description) {
  return " " + Padded(mnemonicUnit, 14) + " " + Padded(data, 20) + " : " + description + kLineEnd;
}

std::string Centimetres(int64_t centimetres) {
  return QStringLiteral("%1.%2").arg(centimetres / 100).arg(centimetres % 100, 2, 10, QLatin1Char('0')).toStdString();
}

// The spacing of the lines when it is one and the same, else 0.
std::string Step(const std::vector<DataLine>& lines) {
  if (lines.size() < 2) return "0";
  const int64_t step = lines[1].centimetres - lines[0].centimetres;
  for (size_t i = 2; i < lines.size(); ++i) {
    if (lines[i].centimetres - lines[i - 1].centimetres != step) return "0";
  }
  return step > 0 ? Centimetres(step) : "0";
}

}  // namespace

std::string LasFileText(const BoreholeCurves& curves, bool asciiMnemonics, const QDate& date) {
  const std::vector<DataLine> lines = JoinByDepth(curves.curves);
  const std::vector<String> mnemonics = LasMnemonics(curves.curves, asciiMnemonics);
  std::string text;
  text += std::string("~VERSION INFORMATION") + kLineEnd;
  text += HeaderLine("VERS.", "2.0", "CWLS LOG ASCII STANDARD - VERSION 2.0");
  text += HeaderLine("WRAP.", "NO", "ONE LINE PER DEPTH STEP");
  text += std::string("~WELL INFORMATION") + kLineEnd;
  text += std::string("#MNEM.UNIT      DATA                 : DESCRIPTION") + kLineEnd;
  text += HeaderLine("STRT.M", ToUtf8(lines.front().first->DepthText()), "START DEPTH");
  text += HeaderLine("STOP.M", ToUtf8(lines.back().first->DepthText()), "STOP DEPTH");
  text += HeaderLine("STEP.M", Step(lines), "STEP");
  text += HeaderLine("NULL.", kLasNull, "NULL VALUE");
  text += HeaderLine("COMP.", "", "COMPANY");
  text += HeaderLine("WELL.", ToUtf8(LasFieldText(curves.name)), "WELL");
  text += HeaderLine("FLD .", "", "FIELD");
  text += HeaderLine("LOC .", "", "LOCATION");
  text += HeaderLine("PROV.", "", "PROVINCE");
  text += HeaderLine("SRVC.", "", "SERVICE COMPANY");
  text += HeaderLine("DATE.", date.toString(Qt::ISODate).toStdString(), "DATE");
  text += HeaderLine("UWI .", "", "UNIQUE WELL ID");
  text += std::string("~CURVE INFORMATION") + kLineEnd;
  text += std::string("#MNEM.UNIT      API CODE             : DESCRIPTION") + kLineEnd;
  text += HeaderLine("DEPT.M", "", "DEPTH");
  for (size_t k = 0; k < curves.curves.size(); ++k) {
    const Curve& curve = curves.curves[k];
    const std::string unit = curve.potential ? ".MV" : ".OHMM";
    const std::string description = curve.potential ? "SPONTANEOUS POTENTIAL" : ToUtf8(LasFieldText(curve.name));
    text += HeaderLine(ToUtf8(mnemonics[k]) + unit, "", description);
  }
  text += std::string("~ASCII") + kLineEnd;
  for (const DataLine& line : lines) {
    // Right-aligned columns, for the eye; readers split at blanks.
    const std::string depth = ToUtf8(line.first->DepthText());
    std::string row = std::string(depth.size() < 8 ? 8 - depth.size() : 0, ' ') + depth;
    for (size_t k = 0; k < line.readings.size(); ++k) {
      const CurveReading* reading = line.readings[k];
      const std::string value =
          reading == nullptr || !reading->value ? kLasNull : ToUtf8(curves.curves[k].ValueText(*reading));
      row += std::string(value.size() < 10 ? 10 - value.size() : 0, ' ') + " " + value;
    }
    text += row + kLineEnd;
  }
  return text;
}
