#include "viewer/dialogs/Resistivityconversion.h"

#include "platform/rtl/Exceptions.h"
#include "viewer/dialogs/Plainnumber.h"

namespace {

// The scaled value (one decimal) of a point's text; false when it does not convert.
bool ConvertValue(std::u16string_view text, int32_t& value) {
  if (const std::optional<int32_t> plain = ReadPlainScaled(text, 1)) {
    value = *plain;
    return true;
  }
  TFixFloat number(1, NO_VALUE, 0x202);
  try {
    number.SetText(String(text));
  } catch (const EConvertError&) {
    return false;
  }
  value = number.Value;
  return true;
}

}  // namespace

std::optional<String> ConvertColumns(const String& path, const std::vector<TCsvLogColumn>& columns,
                                     TImportTargets targets, TConvertedFile& file) {
  size_t readings = 0;
  for (const TCsvLogColumn& column : columns) {
    const bool potential = column.Name == kPotentialColumnName;
    if (potential ? !targets.Potential : !targets.Logs) continue;
    const size_t count = column.Points.size();
    if (potential) {
      std::vector<TDepthIntObject> entries(count);
      for (size_t i = 0; i < count; ++i) {
        int32_t millivolts = 0;
        if (!ConvertValue(column.TextOf(i), millivolts)) {
          return NumberErrorMessage(path, column.Points[i].Line, column.Name, column.TextOf(i));
        }
        entries[i].Depth = column.DepthOf(i);
        // Whole millivolts, the fraction dropped; a blank text stays without a value.
        entries[i].Value = millivolts == NO_VALUE ? NO_VALUE : millivolts / 10;
      }
      // With several potential columns the last one stays.
      file.Potential = std::move(entries);
      readings += count;
      continue;
    }
    if (count == 0) continue;
    TResistraData log;
    log.Name = column.Name;
    log.Datas.resize(count);
    for (size_t i = 0; i < count; ++i) {
      TResistraLog& reading = log.Datas[i];
      reading.Depth = column.DepthOf(i);
      if (!ConvertValue(column.TextOf(i), reading.Resistivity.Value)) {
        return NumberErrorMessage(path, column.Points[i].Line, column.Name, column.TextOf(i));
      }
    }
    file.Logs.push_back(std::move(log));
    readings += count;
  }
  // Nothing to put in: the borehole keeps what it has rather than losing its logs.
  if (readings == 0) return NoDataMessage(path);
  return std::nullopt;
}
