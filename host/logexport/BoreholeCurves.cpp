/*
 * Turns a borehole's potential log and resistivity logs into Curve lists for export. It keeps each
 * reading that has a depth, turns NO_VALUE into an empty value, and orders the readings by whole
 * centimetre without reordering readings that share one. The potential curve is added only when it
 * has readings, while each resistivity log is added even when empty. ValueText formats a value
 * according to the kind of curve.
 */
#include "host/logexport/BoreholeCurves.h"

#include <algorithm>

#include "host/addons/BoreholeData.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

// The decimals of a resistivity, as TResistraLog holds it.
constexpr uint16_t kResistivityDecimals = 1;

// The sort key is the truncated centimetre, so depths in the same centimetre, such as 123456 and
// 123400 (both 123 cm), keep their stored order.
void SortByDepth(Curve& curve) {
  std::stable_sort(curve.readings.begin(), curve.readings.end(),
                   [](const CurveReading& a, const CurveReading& b) { return a.Centimetres() < b.Centimetres(); });
}

std::optional<int32_t> Value(int32_t value) {
  return value == NO_VALUE ? std::nullopt : std::optional<int32_t>(value);
}

}  // namespace

String CurveReading::DepthText() const { return TDepth(depth).GetText(); }

String Curve::ValueText(const CurveReading& reading) const {
  if (!reading.value) return String();
  // Potential values are written as whole numbers.
  if (potential) return IntValueText(*reading.value);
  // Shown with one decimal: a stored 125 becomes "12.5".
  return TFixFloat(kResistivityDecimals, *reading.value, 0).GetText();
}

bool BoreholeCurves::HasValues() const {
  // False when there are no curves, or when every reading lacks a value.
  return std::any_of(curves.begin(), curves.end(), [](const Curve& curve) {
    return std::any_of(curve.readings.begin(), curve.readings.end(),
                       [](const CurveReading& reading) { return reading.value.has_value(); });
  });
}

BoreholeCurves ReadCurves(TBoringLogData* borehole) {
  BoreholeCurves result;
  result.name = borehole->BoringName;
  if (const TNaturalEvLogData* potential = PotentialLog(borehole)) {
    Curve curve;
    curve.name = u"自然電位";
    curve.potential = true;
    for (const TDepthIntObject& entry : potential->Datas) {
      if (!entry.Depth.HasValue()) continue;
      curve.readings.push_back({entry.Depth.Value, Value(entry.Value)});
    }
    SortByDepth(curve);
    // A potential log with no placeable readings is dropped; the resistivity logs below are kept
    // even when they have no readings.
    if (!curve.readings.empty()) result.curves.push_back(std::move(curve));
  }
  if (const TResistraDatas* logs = ResistivityLogs(borehole)) {
    for (const TResistraData& log : logs->Logs) {
      Curve curve;
      curve.name = log.Name;
      for (const TResistraLog& reading : log.Datas) {
        if (!reading.Depth.HasValue()) continue;
        curve.readings.push_back({reading.Depth.Value, Value(reading.Resistivity.Value)});
      }
      SortByDepth(curve);
      result.curves.push_back(std::move(curve));
    }
  }
  return result;
}
