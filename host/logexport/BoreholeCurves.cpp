#include "host/logexport/BoreholeCurves.h"

#include <algorithm>

#include "hostapi/Additionaldatastore.h"
#include "logdata/Datakinds.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

// A depth's centimetres as its text shows them: truncated, as TDepth writes them.
int64_t Centimetres(const TDepth& depth) { return depth.Value / 1000; }

void SortByDepth(Curve& curve) {
  std::stable_sort(curve.readings.begin(), curve.readings.end(),
                   [](const CurveReading& a, const CurveReading& b) { return a.centimetres < b.centimetres; });
}

}  // namespace

bool BoreholeCurves::HasValues() const {
  return std::any_of(curves.begin(), curves.end(), [](const Curve& curve) {
    return std::any_of(curve.readings.begin(), curve.readings.end(),
                       [](const CurveReading& reading) { return !reading.value.empty(); });
  });
}

BoreholeCurves ReadCurves(TBoringLogData* borehole) {
  BoreholeCurves result;
  result.name = borehole->BoringName;
  TAdditionalDataStore* store = borehole->AdditionalDataStore;
  if (store == nullptr) return result;
  if (auto* potential = dynamic_cast<TNaturalEvLogData*>(store->FindData(kDataKindNames[kNaturalEvKind]))) {
    Curve curve;
    curve.name = u"自然電位";
    curve.potential = true;
    for (const TDepthIntObject& entry : potential->Datas) {
      if (!entry.Depth.HasValue()) continue;
      curve.readings.push_back({Centimetres(entry.Depth), entry.Depth.GetText(), IntValueText(entry.Value)});
    }
    SortByDepth(curve);
    if (!curve.readings.empty()) result.curves.push_back(std::move(curve));
  }
  if (auto* logs = dynamic_cast<TResistraDatas*>(store->FindData(kDataKindNames[kResistraKind]))) {
    for (const TResistraData& log : logs->Logs) {
      Curve curve;
      curve.name = log.Name;
      for (const TResistraLog& reading : log.Datas) {
        if (!reading.Depth.HasValue()) continue;
        curve.readings.push_back({Centimetres(reading.Depth), reading.Depth.GetText(),
                                  reading.Resistivity.HasValue() ? reading.Resistivity.GetText() : String()});
      }
      SortByDepth(curve);
      result.curves.push_back(std::move(curve));
    }
  }
  return result;
}
