#include "host/gui/ReadingsModel.h"

#include <QSet>
#include <algorithm>
#include <functional>

#include "hostapi/Additionaldatastore.h"
#include "logdata/Datakinds.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

const QString kNone = QStringLiteral("—");

// Metres with two decimals, or as many more as the depth has (up to five).
QString DepthCell(int32_t value) {
  QString text = QString::number(value / 100000.0, 'f', 5);
  while (text.endsWith(u'0') && text.indexOf(u'.') < text.size() - 3) text.chop(1);
  return text;
}

// The indices of the readings that have a depth, in depth order (stored order among equals).
template <class Reading>
std::vector<int32_t> ByDepth(const std::vector<Reading>& readings) {
  std::vector<int32_t> order;
  order.reserve(readings.size());
  for (size_t i = 0; i < readings.size(); ++i) {
    if (readings[i].Depth.HasValue()) order.push_back(static_cast<int32_t>(i));
  }
  const auto shallower = [&readings](int32_t a, int32_t b) {
    return readings[static_cast<size_t>(a)].Depth.Value < readings[static_cast<size_t>(b)].Depth.Value;
  };
  if (!std::is_sorted(order.begin(), order.end(), shallower)) std::stable_sort(order.begin(), order.end(), shallower);
  return order;
}

}  // namespace

ReadingsModel::ReadingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReadingsModel::ShowBorehole(TBoringLogData* borehole) {
  beginResetModel();
  borehole_ = borehole;
  TAdditionalDataStore* store = borehole != nullptr ? borehole->AdditionalDataStore : nullptr;
  potential_ = store ? dynamic_cast<TNaturalEvLogData*>(store->FindData(kDataKindNames[kNaturalEvKind])) : nullptr;
  logs_ = store ? dynamic_cast<TResistraDatas*>(store->FindData(kDataKindNames[kResistraKind])) : nullptr;
  curves_ = 1 + (logs_ != nullptr ? static_cast<int>(logs_->Logs.size()) : 0);
  depths_.clear();
  readings_.clear();

  // Each curve in depth order, then merged: a row takes the shallowest depth left and
  // from every curve the next reading at that depth.
  std::vector<std::vector<int32_t>> orders;
  std::vector<std::function<int32_t(int32_t)>> depthOf;
  orders.push_back(potential_ != nullptr ? ByDepth(potential_->Datas) : std::vector<int32_t>());
  depthOf.emplace_back([this](int32_t i) { return potential_->Datas[static_cast<size_t>(i)].Depth.Value; });
  if (logs_ != nullptr) {
    for (const TResistraData& log : logs_->Logs) {
      orders.push_back(ByDepth(log.Datas));
      depthOf.emplace_back([&log](int32_t i) { return log.Datas[static_cast<size_t>(i)].Depth.Value; });
    }
  }
  std::vector<size_t> next(orders.size(), 0);
  size_t total = 0;
  for (const auto& order : orders) total = std::max(total, order.size());
  depths_.reserve(total);
  readings_.reserve(total * orders.size());
  for (;;) {
    bool any = false;
    int32_t depth = 0;
    for (size_t c = 0; c < orders.size(); ++c) {
      if (next[c] == orders[c].size()) continue;
      const int32_t at = depthOf[c](orders[c][next[c]]);
      if (!any || at < depth) depth = at;
      any = true;
    }
    if (!any) break;
    depths_.push_back(depth);
    for (size_t c = 0; c < orders.size(); ++c) {
      const bool here = next[c] < orders[c].size() && depthOf[c](orders[c][next[c]]) == depth;
      readings_.push_back(here ? orders[c][next[c]++] : -1);
    }
  }
  endResetModel();
}

int ReadingsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(depths_.size());
}

int ReadingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1 + curves_; }

QString ReadingsModel::Cell(int row, int column) const {
  if (column == 0) return DepthCell(DepthOf(row));
  const int32_t reading = readings_[static_cast<size_t>(row) * static_cast<size_t>(curves_) + static_cast<size_t>(column - 1)];
  if (reading < 0) return {};
  // A dialog may change the data under an open table before it is read anew: what is no
  // longer there reads as nothing.
  const auto index = static_cast<size_t>(reading);
  if (column == 1) {
    if (index >= potential_->Datas.size()) return {};
    const int32_t value = potential_->Datas[index].Value;
    return value == NO_VALUE ? QString() : QString::number(value);
  }
  const auto log = static_cast<size_t>(column - 2);
  if (log >= logs_->Logs.size() || index >= logs_->Logs[log].Datas.size()) return {};
  const TFixFloat& value = logs_->Logs[log].Datas[index].Resistivity;
  return value.HasValue() ? QString::fromStdU16String(value.GetText()) : QString();
}

QVariant ReadingsModel::data(const QModelIndex& index, int role) const {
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
  if (orientation == Qt::Vertical) return section + 1;
  if (section == 0) return QStringLiteral("深度 (m)");
  if (section == 1) return QStringLiteral("自然電位 (mV)");
  if (section < columnCount() && static_cast<size_t>(section - 2) < logs_->Logs.size()) {
    return QString::fromStdU16String(logs_->Logs[static_cast<size_t>(section - 2)].Name) + QStringLiteral(" (Ω-m)");
  }
  return {};
}

int ReadingsModel::RowAt(int64_t depth) const {
  if (depths_.empty()) return -1;
  const auto row = std::lower_bound(depths_.begin(), depths_.end(), depth);
  return static_cast<int>(std::min<ptrdiff_t>(row - depths_.begin(), static_cast<ptrdiff_t>(depths_.size()) - 1));
}

QString ReadingsModel::Text(const QModelIndexList& cells) const {
  if (cells.isEmpty()) return {};
  // Every row and column that holds a chosen cell, in the table's order.
  std::vector<int> rows;
  std::vector<int> columns;
  for (const QModelIndex& cell : cells) {
    rows.push_back(cell.row());
    columns.push_back(cell.column());
  }
  for (std::vector<int>* list : {&rows, &columns}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  QSet<std::pair<int, int>> chosen;
  for (const QModelIndex& cell : cells) chosen.insert({cell.row(), cell.column()});
  QString text;
  for (size_t c = 0; c < columns.size(); ++c) {
    text += (c > 0 ? QStringLiteral("\t") : QString()) + headerData(columns[c], Qt::Horizontal, Qt::DisplayRole).toString();
  }
  text += u'\n';
  for (const int row : rows) {
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) text += u'\t';
      if (chosen.contains({row, columns[c]})) text += Cell(row, columns[c]);
    }
    text += u'\n';
  }
  return text;
}
