/*
 * ShowBorehole builds an Ordered list of depths and reading indices for each curve: the potential
 * first, then each resistivity log, then the water levels if any. It merges them into depths_ and
 * readings_, a flat grid of curves_ entries per row that holds each curve's reading index or -1.
 * Cell formats text on demand by reaching back into the borehole's data objects through the stored
 * pointers. Those objects must therefore stay alive, and ShowBorehole must run again after they
 * change. RowAt searches depths_, and Text builds clipboard text through the same Cell.
 */
#include "host/gui/ReadingsModel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "host/addons/BoreholeData.h"
#include "host/drawing/LogReadout.h"
#include "host/drawing/Units.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

// Shown in data() for any cell whose text is empty.
const QString kNone = QStringLiteral("—");

// Metres with two decimals, as the read-out and the exported files give them (a depth
// read in feet, 0.1524 m, shows as 0.15).
QString DepthCell(int32_t value) { return DepthValueText(value); }

// A curve's readings that have a depth, in depth order (stored order among equals): each
// its depth and its index among the curve's readings.
struct Ordered {
  std::vector<int32_t> depths;
  std::vector<int32_t> indices;
};

// Each depth, as a TDepth value, and its index.
using Depths = std::vector<std::pair<int32_t, int32_t>>;

template <class Reading>
Depths DepthsOf(const std::vector<Reading>& readings) {
  Depths pairs;
  pairs.reserve(readings.size());
  for (size_t i = 0; i < readings.size(); ++i) {
    // Readings without a depth are skipped, but each kept pair holds the reading's original index
    // so Cell can reach it.
    if (readings[i].Depth.HasValue()) pairs.emplace_back(readings[i].Depth.Value, static_cast<int32_t>(i));
  }
  return pairs;
}

// Water levels are metres, negative above the collar.
Depths DepthsOf(const std::vector<BedWaterLevel>& levels) {
  Depths pairs;
  for (size_t i = 0; i < levels.size(); ++i) {
    // Metres become depth units by rounding, then clamping to the int32 range before the cast,
    // since casting an out-of-range double to an integer is undefined. Unlike other readings,
    // every level is kept.
    const double value =
        std::clamp(std::round(levels[i].depth * kDepthUnitsPerMetre), double{INT32_MIN}, double{INT32_MAX});
    pairs.emplace_back(static_cast<int32_t>(value), static_cast<int32_t>(i));
  }
  return pairs;
}

Ordered ByDepth(Depths pairs) {
  const auto shallower = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Sorting is skipped for an already sorted curve. The stable sort keeps equal depths in stored
  // order, so two readings at one depth fill consecutive rows in that order.
  if (!std::is_sorted(pairs.begin(), pairs.end(), shallower)) std::stable_sort(pairs.begin(), pairs.end(), shallower);
  Ordered ordered;
  ordered.depths.reserve(pairs.size());
  ordered.indices.reserve(pairs.size());
  for (const auto& [depth, index] : pairs) {
    ordered.depths.push_back(depth);
    ordered.indices.push_back(index);
  }
  return ordered;
}

}  // namespace

ReadingsModel::ReadingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReadingsModel::ShowBorehole(TBoringLogData* borehole, const BedBorehole* geology) {
  beginResetModel();
  borehole_ = borehole;
  potential_ = PotentialLog(borehole);
  logs_ = ResistivityLogs(borehole);
  levels_ = borehole != nullptr && geology != nullptr && !geology->waterLevels.empty() ? &geology->waterLevels : nullptr;
  // For example, the potential, 3 logs and water levels give 5 curves and 6 columns. The potential
  // counts even when it is null, so its column always exists.
  curves_ = 1 + (logs_ != nullptr ? static_cast<int>(logs_->Logs.size()) : 0) + (levels_ != nullptr ? 1 : 0);
  depths_.clear();
  readings_.clear();

  // Each curve in depth order, then merged: a row takes the shallowest depth left and
  // from every curve the next reading at that depth.
  std::vector<Ordered> curves;
  // A missing potential gives an empty curve, so the curve indices still line up with the columns.
  curves.push_back(potential_ != nullptr ? ByDepth(DepthsOf(potential_->Datas)) : Ordered());
  if (logs_ != nullptr) {
    for (const TResistraData& log : logs_->Logs) curves.push_back(ByDepth(DepthsOf(log.Datas)));
  }
  if (levels_ != nullptr) curves.push_back(ByDepth(DepthsOf(*levels_)));
  std::vector<size_t> next(curves.size(), 0);
  size_t longest = 0;
  for (const Ordered& curve : curves) longest = std::max(longest, curve.depths.size());
  depths_.reserve(longest);
  // There are at least as many rows as the longest curve has readings, so these reserves are a
  // lower bound.
  readings_.reserve(longest * curves.size());
  // Example: potential depths [0, 10, 10] and a log at [10, 20] give rows 0 (0, -1), 10 (1, 0), 10
  // (2, -1) and 20 (-1, 1), each pair being the potential's and the log's reading index.
  for (;;) {
    bool any = false;
    int32_t depth = 0;
    for (size_t c = 0; c < curves.size(); ++c) {
      if (next[c] == curves[c].depths.size()) continue;
      const int32_t at = curves[c].depths[next[c]];
      if (!any || at < depth) depth = at;
      any = true;
    }
    // The loop ends once every curve is used up; each pass adds exactly one row.
    if (!any) break;
    depths_.push_back(depth);
    for (size_t c = 0; c < curves.size(); ++c) {
      const bool here = next[c] < curves[c].depths.size() && curves[c].depths[next[c]] == depth;
      // The post-increment advances only the curves that gave a reading to this row.
      readings_.push_back(here ? curves[c].indices[next[c]++] : -1);
    }
  }
  endResetModel();
}

int ReadingsModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: no valid index has children.
  return parent.isValid() ? 0 : static_cast<int>(depths_.size());
}

int ReadingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1 + curves_; }

QString ReadingsModel::Cell(int row, int column) const {
  if (column == 0) return DepthCell(DepthOf(row));
  // The grid is row-major: with curves_ = 5, row 2 and column 3 read entry 2 × 5 + 2 = 12.
  const int32_t reading = readings_[static_cast<size_t>(row) * static_cast<size_t>(curves_) + static_cast<size_t>(column - 1)];
  if (reading < 0) return {};
  // A dialog may change the data under an open table before it is read anew: what is no
  // longer there reads as nothing.
  const auto index = static_cast<size_t>(reading);
  // The water levels, when present, take the last column, number curves_, and they are tested
  // before the resistivity logs.
  if (levels_ != nullptr && column == curves_) return WaterLevelText((*levels_)[index]);
  if (column == 1) {
    // An index of 0 or more in column 1 exists only if potential_ was non-null when ShowBorehole
    // ran.
    if (index >= potential_->Datas.size()) return {};
    const int32_t value = potential_->Datas[index].Value;
    return value == NO_VALUE ? QString() : QString::number(value);
  }
  // The resistivity logs fill columns 2 onward in their stored order, so the log is column − 2.
  const auto log = static_cast<size_t>(column - 2);
  if (log >= logs_->Logs.size() || index >= logs_->Logs[log].Datas.size()) return {};
  const TFixFloat& value = logs_->Logs[log].Datas[index].Resistivity;
  return value.HasValue() ? QString::fromStdU16String(value.GetText()) : QString();
}

QVariant ReadingsModel::data(const QModelIndex& index, int role) const {
  // Indexes outside the current table, for example from a view that has not yet seen a reset, give
  // no data.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role == Qt::DisplayRole) {
    const QString text = Cell(index.row(), index.column());
    return text.isEmpty() ? kNone : text;
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant ReadingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Rows are numbered from 1.
  if (orientation == Qt::Vertical) return section + 1;
  if (section == 0) return QStringLiteral("深度 (m)");
  if (section == 1) return QStringLiteral("自然電位 (mV)");
  if (levels_ != nullptr && section == curves_) return QStringLiteral("孔内水位");
  // The section − 2 test limits this to the resistivity log columns; any other section gets no
  // header.
  if (section < columnCount() && static_cast<size_t>(section - 2) < logs_->Logs.size()) {
    return QString::fromStdU16String(logs_->Logs[static_cast<size_t>(section - 2)].Name) + QStringLiteral(" (Ω-m)");
  }
  return {};
}

int ReadingsModel::RowAt(int64_t depth) const {
  if (depths_.empty()) return -1;
  // lower_bound finds the first row at or deeper than the depth. With depths [0, 10, 20], depth 10
  // gives row 1 and depth 15 gives row 2; depth 25 is past the end and is clamped to row 2.
  const auto row = std::lower_bound(depths_.begin(), depths_.end(), depth);
  return static_cast<int>(std::min<ptrdiff_t>(row - depths_.begin(), static_cast<ptrdiff_t>(depths_.size()) - 1));
}

QString ReadingsModel::Text(const QItemSelection& selection) const {
  if (selection.isEmpty()) return {};
  // The chosen spans of columns row by row, and every column that holds a chosen cell.
  struct Span {
    int row, left, right;
  };
  std::vector<Span> spans;
  std::vector<int> columns;
  for (const QItemSelectionRange& range : selection) {
    // Each range adds one span per row, so a row picked through several ranges has several spans,
    // which are read together below.
    for (int row = range.top(); row <= range.bottom(); ++row) spans.push_back({row, range.left(), range.right()});
    for (int column = range.left(); column <= range.right(); ++column) columns.push_back(column);
  }
  // The stable sort by row brings all spans of one row together.
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.row < b.row; });
  std::sort(columns.begin(), columns.end());
  // The columns are the sorted union over all ranges; the header line and every row use the same
  // columns.
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  QString text;
  for (size_t c = 0; c < columns.size(); ++c) {
    text += (c > 0 ? QStringLiteral("\t") : QString()) + headerData(columns[c], Qt::Horizontal, Qt::DisplayRole).toString();
  }
  text += u'\n';
  for (size_t first = 0; first < spans.size();) {
    size_t end = first;
    while (end < spans.size() && spans[end].row == spans[first].row) ++end;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) text += u'\t';
      // A column is filled only if one of the row's spans covers it. For example, cells (3, 0) and
      // (3, 2) give "depth\t\tvalue" for row 3.
      const bool chosen = std::any_of(spans.begin() + static_cast<ptrdiff_t>(first), spans.begin() + static_cast<ptrdiff_t>(end),
                                      [&](const Span& span) { return span.left <= columns[c] && columns[c] <= span.right; });
      if (chosen) text += Cell(spans[first].row, columns[c]);
    }
    text += u'\n';
    first = end;
  }
  return text;
}
