/*
 * Builds the status-bar text for one depth. ReadOut lists a borehole's curves, each by the reading
 * nearest to the depth, and ReadOutGeology appends what the borehole's geology holds there.
 * WaterLevelText and DepthText format values for both, and every missing value shows as the same
 * dash, kNone.
 */
#include "host/drawing/LogReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "host/addons/BoreholeData.h"
#include "host/drawing/GeologyColumn.h"
#include "host/drawing/Units.h"
#include "host/geology/NValueText.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

const QString kNone = QStringLiteral("—");

// The reading of a curve nearest to depth, or null outside the curve's depths. The
// readings need not be in order.
template <class Reading>
const Reading* Nearest(const std::vector<Reading>& readings, int64_t depth) {
  // One pass keeps the closest reading and notes whether any reading lies at or above the depth
  // and any at or below it; only both together place the depth inside the curve. E.g. readings at
  // 10 and 20: depth 14 gives the one at 10, depth 25 gives null. On a tie the earlier reading
  // stays, because the test is strict.
  const Reading* nearest = nullptr;
  int64_t distance = std::numeric_limits<int64_t>::max();
  bool above = false;
  bool below = false;
  for (const Reading& reading : readings) {
    // A reading without a depth can neither be nearest nor bound the curve's range.
    if (!reading.Depth.HasValue()) continue;
    const int64_t offset = reading.Depth.Value - depth;
    above |= offset <= 0;
    below |= offset >= 0;
    if (std::llabs(offset) < distance) {
      distance = std::llabs(offset);
      nearest = &reading;
    }
  }
  return above && below ? nearest : nullptr;
}

}  // namespace

QString DepthText(int64_t depthValue) {
  return QStringLiteral("%1 m").arg(DepthMetres(static_cast<double>(depthValue)), 0, 'f', 2);
}

QString WaterLevelText(const BedWaterLevel& level) {
  // A negative depth lies above the collar and takes a plus sign: −0.2 reads "+0.20 m".
  QString shown = level.depth < 0 ? QStringLiteral("+%1 m").arg(-level.depth, 0, 'f', 2)
                                  : QStringLiteral("%1 m").arg(level.depth, 0, 'f', 2);
  if (level.flowing) shown += QStringLiteral(" 自噴");
  if (level.date) shown += QStringLiteral(" (%1)").arg(QString::fromStdString(*level.date));
  return shown;
}

QString ReadOut(TBoringLogData* borehole, int64_t depthValue, bool namesDepth) {
  // A null borehole reads as an empty text, not as a row of dashes.
  if (borehole == nullptr) return {};
  QString text = QString::fromStdU16String(borehole->BoringName);
  if (namesDepth) text += QStringLiteral("  深度 ") + (depthValue >= 0 ? DepthText(depthValue) : kNone);
  const TNaturalEvLogData* potential = PotentialLog(borehole);
  const TResistraDatas* logs = ResistivityLogs(borehole);
  QString value = kNone;
  if (potential != nullptr) {
    const TDepthIntObject* entry = Nearest(potential->Datas, depthValue);
    // NO_VALUE marks a reading with no potential, which reads as a dash just like a missing
    // reading.
    if (entry != nullptr && entry->Value != NO_VALUE) value = QStringLiteral("%1 mV").arg(entry->Value);
  }
  text += QStringLiteral("  自然電位 ") + value;
  // Without resistivity data no log names appear. Each log that is present always appears, with a
  // dash where it reads nothing.
  if (logs != nullptr) {
    for (const TResistraData& log : logs->Logs) {
      const TResistraLog* reading = Nearest(log.Datas, depthValue);
      value = kNone;
      if (reading != nullptr && reading->Resistivity.HasValue()) {
        // Shown with as many decimals as the reading itself carries.
        value = QStringLiteral("%1 Ω-m").arg(static_cast<double>(reading->Resistivity.GetFloat()), 0, 'f',
                                                  static_cast<int>(reading->Resistivity.Decimals));
      }
      text += QStringLiteral("  ") + QString::fromStdU16String(log.Name) + QStringLiteral(" ") + value;
    }
  }
  return text;
}

QString ReadOutGeology(const BedBorehole& geology, int64_t depthValue) {
  const double metres = DepthMetres(static_cast<double>(depthValue));
  QString layer = kNone;
  for (const BedLayer& each : geology.layers) {
    // The last layer also holds its own bottom, so the log's deepest depth still reads a layer;
    // every other bottom belongs to the layer below it. A matched layer without a name ends the
    // search and leaves the dash.
    const bool last = &each == &geology.layers.back();
    if (metres >= each.top && (metres < each.bottom || (last && metres <= each.bottom))) {
      if (each.name) layer = QString::fromStdString(*each.name);
      break;
    }
  }
  QString n = kNone;
  const BedPenetrationTest* nearest = nullptr;
  bool above = false;
  bool below = false;
  for (const BedPenetrationTest& test : geology.penetrationTests) {
    above |= test.depth <= metres;
    below |= test.depth >= metres;
    // On equal distances the earlier test stays.
    if (nearest == nullptr || std::abs(test.depth - metres) < std::abs(nearest->depth - metres)) nearest = &test;
  }
  // above and below can both be true only after at least one test was seen, so nearest is never
  // null here.
  if (above && below && nearest->nValue) n = NValueText(*nearest, HasFractionalBlows(geology));
  QString text = QStringLiteral("  土質 ") + layer + QStringLiteral("  N値 ") + n;
  // What the file gives besides, where it gives it: the stratigraphic unit and the
  // description at the depth, and every water level measured.
  for (const auto& [caption, intervals] : {std::pair{u"地層", &geology.stratigraphicUnits},
                                           std::pair{u"記事", &geology.descriptions}}) {
    // A file without such intervals adds no caption at all, rather than a dash.
    if (intervals->empty()) continue;
    QString at = kNone;
    for (const BedInterval& interval : *intervals) {
      // Both ends count, so at a shared boundary the earlier interval wins.
      if (interval.text && metres >= interval.top && metres <= interval.bottom) {
        at = QString::fromStdString(*interval.text);
        break;
      }
    }
    text += QStringLiteral("  ") + QString::fromStdU16String(caption) + QStringLiteral(" ") + at;
  }
  if (!geology.waterLevels.empty()) {
    QStringList levels;
    for (const BedWaterLevel& level : geology.waterLevels) levels << WaterLevelText(level);
    text += QStringLiteral("  孔内水位 ") + levels.join(QStringLiteral("、"));
  }
  return text;
}
