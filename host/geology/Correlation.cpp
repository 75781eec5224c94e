/*
 * Computes the boundary lines joining neighbouring boreholes in a section. CorrelationUnits turns
 * one borehole into stretches, either stratigraphic units or soil-class layers. Stretches of the
 * same key that touch are merged, and each boundary is marked as shown or not. Correlate walks
 * each neighbouring pair and uses stratigraphic mode only when both boreholes have units. It
 * groups stretches by key and pairs the k-th stretch on each side into solid lines. Unmatched
 * stretches become pinch-out lines, and repeated solid lines are dropped at the end.
 * CorrelatedUnits lists the keys that the same pairing uses.
 */
#include "host/geology/Correlation.h"

#include <algorithm>
#include <map>

#include "host/geology/SoilClass.h"

namespace {

// The depth a hole reaches: its deepest layer or its drilled length.
double HoleBottom(const BedBorehole& geology) {
  // With no layers and no total length, the bottom is 0.
  double bottom = geology.totalLength.value_or(0);
  for (const BedLayer& layer : geology.layers) bottom = std::max(bottom, layer.bottom);
  return bottom;
}

// Adds a stretch, or lengthens the last when it continues it with the same key.
void Append(std::vector<CorrelationUnit>& units, const QString& key, const QString& name, double top, double bottom) {
  // Only stretches that touch exactly are merged. Stretches at 2–3 m and 3.5–5 m stay separate and
  // are matched by their order.
  if (!units.empty() && units.back().key == key && units.back().bottom == top) {
    units.back().bottom = bottom;
    return;
  }
  // The shown flags are set once all stretches exist and the hole's bottom is known.
  units.push_back({key, name, top, bottom, false, false});
}

// Neighbours are joined by their stratigraphic units when both have them.
bool Stratigraphic(const BedBorehole& a, const BedBorehole& b) {
  return !a.stratigraphicUnits.empty() && !b.stratigraphicUnits.empty();
}

// The stretches of each key, in depth order.
std::map<QString, std::vector<const CorrelationUnit*>> ByKey(const std::vector<CorrelationUnit>& units) {
  std::map<QString, std::vector<const CorrelationUnit*>> byKey;
  // The pointers refer into units, which must outlive the map. The stretches of a key keep the
  // order they have in units.
  for (const CorrelationUnit& unit : units) byKey[unit.key].push_back(&unit);
  return byKey;
}

}  // namespace

std::vector<CorrelationUnit> CorrelationUnits(const BedBorehole& geology, bool stratigraphic) {
  std::vector<CorrelationUnit> units;
  // When stratigraphic units are asked for but the borehole has none, its layers are used instead.
  if (stratigraphic && !geology.stratigraphicUnits.empty()) {
    for (const BedInterval& unit : geology.stratigraphicUnits) {
      const QString name = unit.text ? QString::fromStdString(*unit.text).trimmed() : QString();
      if (!name.isEmpty()) Append(units, name, name, unit.top, unit.bottom);
    }
  } else {
    for (const BedLayer& layer : geology.layers) {
      const QString name = layer.name ? QString::fromStdString(*layer.name).trimmed() : QString();
      if (name.isEmpty()) continue;
      const SoilPattern pattern = PatternOfSoil(name);
      // Layers of one soil class share a key. When touching layers are merged, the stretch keeps
      // the first layer's own name: 細砂 at 0–2 m and 砂 at 2–4 m become one stretch named 細砂.
      const QString key = pattern == SoilPattern::None ? name : SoilClassName(pattern);
      Append(units, key, name, layer.top, layer.bottom);
    }
  }
  const double holeBottom = HoleBottom(geology);
  for (CorrelationUnit& unit : units) {
    // A top at 0 is the ground surface and a bottom at or below the hole's bottom is where
    // drilling stopped; neither is drawn. For a hole reaching 15 m, a stretch at 10–15 m shows
    // only its top.
    unit.topShown = unit.top > 0;
    unit.bottomShown = unit.bottom < holeBottom;
  }
  return units;
}

std::vector<QString> CorrelatedUnits(const std::vector<const BedBorehole*>& boreholes) {
  std::vector<QString> keys;
  for (size_t i = 0; i + 1 < boreholes.size(); ++i) {
    // A null borehole breaks the chain only for the two pairs it belongs to.
    if (boreholes[i] == nullptr || boreholes[i + 1] == nullptr) continue;
    const bool stratigraphic = Stratigraphic(*boreholes[i], *boreholes[i + 1]);
    // The mode is chosen per pair, so one borehole can add soil-class keys with one neighbour and
    // stratigraphic keys with the other.
    for (const BedBorehole* each : {boreholes[i], boreholes[i + 1]}) {
      for (const CorrelationUnit& unit : CorrelationUnits(*each, stratigraphic)) {
        if (std::find(keys.begin(), keys.end(), unit.key) == keys.end()) keys.push_back(unit.key);
      }
    }
  }
  return keys;
}

std::vector<CorrelationLine> Correlate(const std::vector<const BedBorehole*>& boreholes,
                                       const std::set<QString>& unjoined) {
  std::vector<CorrelationLine> lines;
  for (size_t i = 0; i + 1 < boreholes.size(); ++i) {
    if (boreholes[i] == nullptr || boreholes[i + 1] == nullptr) continue;
    const BedBorehole& a = *boreholes[i];
    const BedBorehole& b = *boreholes[i + 1];
    const bool stratigraphic = Stratigraphic(a, b);
    const std::vector<CorrelationUnit> left = CorrelationUnits(a, stratigraphic);
    const std::vector<CorrelationUnit> right = CorrelationUnits(b, stratigraphic);
    auto leftByKey = ByKey(left), rightByKey = ByKey(right);
    // An unjoined key is removed on both sides, so it produces neither solid nor pinch-out lines.
    for (const QString& key : unjoined) {
      leftByKey.erase(key);
      rightByKey.erase(key);
    }
    const auto pinchOut = [&](const CorrelationUnit& unit, CorrelationLine::Kind kind) {
      // The pinch-out ends at the middle depth of the stretch, so a stretch at 4–10 m ends at 7 m.
      const double middle = (unit.top + unit.bottom) / 2;
      for (const auto& [shown, depth] : {std::pair{unit.topShown, unit.top}, std::pair{unit.bottomShown, unit.bottom}}) {
        if (!shown) continue;
        CorrelationLine line{i, kind, 0, 0, middle, unit.name};
        (kind == CorrelationLine::Kind::PinchesOutRight ? line.leftDepth : line.rightDepth) = depth;
        lines.push_back(line);
      }
    };
    for (const auto& [key, stretches] : leftByKey) {
      const auto found = rightByKey.find(key);
      // Pairing is by order. If the left borehole has three 砂 stretches and the right has one, the
      // first pair is joined and the other two pinch out to the right.
      const size_t matched = found == rightByKey.end() ? 0 : std::min(stretches.size(), found->second.size());
      for (size_t k = 0; k < matched; ++k) {
        const CorrelationUnit& l = *stretches[k];
        const CorrelationUnit& r = *found->second[k];
        // A boundary becomes a solid line only if both stretches show it, so the ground surface
        // and hole bottoms are never joined.
        if (l.topShown && r.topShown) lines.push_back({i, CorrelationLine::Kind::Solid, l.top, r.top, 0, l.name});
        if (l.bottomShown && r.bottomShown) {
          lines.push_back({i, CorrelationLine::Kind::Solid, l.bottom, r.bottom, 0, l.name});
        }
      }
      for (size_t k = matched; k < stretches.size(); ++k) pinchOut(*stretches[k], CorrelationLine::Kind::PinchesOutRight);
    }
    // Solid lines were already produced from the left side; here only the right side's extra
    // stretches are added, as pinch-outs to the left.
    for (const auto& [key, stretches] : rightByKey) {
      const auto found = leftByKey.find(key);
      const size_t matched = found == leftByKey.end() ? 0 : std::min(stretches.size(), found->second.size());
      for (size_t k = matched; k < stretches.size(); ++k) pinchOut(*stretches[k], CorrelationLine::Kind::PinchesOutLeft);
    }
  }
  // The bottom of one unit is often the top of the next: one line for both.
  std::vector<CorrelationLine> unique;
  // The check is quadratic and covers solid lines only. It ignores the unit name, so when a 砂
  // bottom and a 粘土 top coincide, the line keeps the name of whichever came first.
  for (const CorrelationLine& line : lines) {
    const bool seen = line.kind == CorrelationLine::Kind::Solid &&
                      std::any_of(unique.begin(), unique.end(), [&](const CorrelationLine& other) {
                        return other.kind == line.kind && other.left == line.left &&
                               other.leftDepth == line.leftDepth && other.rightDepth == line.rightDepth;
                      });
    if (!seen) unique.push_back(line);
  }
  return unique;
}
