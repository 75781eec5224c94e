#pragma once

#include <QAbstractTableModel>
#include <QItemSelection>
#include <cstdint>
#include <vector>

#include "host/geology/BedBorehole.h"
#include "host/gui/Room.h"
#include "hostapi/Boringlogdata.h"

class TNaturalEvLogData;
class TResistraDatas;

// A borehole's readings as a table over the data objects the host read, by depth: the
// depth, the spontaneous potential (mV), each resistivity log (Ω-m) in its stored order,
// and, when its boring exchange data measured any, every water level (孔内水位). A row
// holds the readings of one depth; a log with no reading there reads "—", and a log
// with two readings at one depth takes two rows. Readings without a depth are
// left out, as the logs leave them out. Only the order is kept: texts are made for the
// cells asked for, so a million readings cost a few bytes each.
class ReadingsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ReadingsModel(QObject* parent);

  // Reads the borehole's readings anew (null: none), with the water levels of its
  // geology (null: none), which must outlive the model's use of it; after its data
  // changed as well.
  void ShowBorehole(TBoringLogData* borehole, const BedBorehole* geology = nullptr);
  TBoringLogData* Borehole() const { return borehole_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The depth (TDepth value) of a row.
  int32_t DepthOf(int row) const { return depths_[static_cast<size_t>(row)]; }
  // The first row at or below the depth, else the last; -1 without rows.
  int RowAt(int64_t depth) const;
  // The chosen cells' rows and columns as tab-separated lines headed by the columns'
  // names, for the clipboard; a cell not chosen or without a reading is an empty field.
  QString Text(const QItemSelection& selection) const;

 private:
  // The text of a cell; empty where there is no reading.
  QString Cell(int row, int column) const;

  TBoringLogData* borehole_ = nullptr;
  const TNaturalEvLogData* potential_ = nullptr;
  const TResistraDatas* logs_ = nullptr;
  const std::vector<BedWaterLevel>* levels_ = nullptr;  // null without any
  int curves_ = 0;  // the potential, each log, and the water levels
  std::vector<int32_t> depths_;
  // Row by row, for each curve the index of its reading, or -1.
  std::vector<int32_t> readings_;
};
