#pragma once

#include <QTableView>
#include <cstdint>
#include <memory>

#include "host/gui/ReadingsModel.h"
#include "host/gui/Room.h"

// The chosen borehole's readings and water levels, one depth a row (データ表). Choosing a row tells its
// depth; Ctrl+C copies the chosen cells with their columns' names, tab-separated.
class ReadingsTable : public QTableView {
  Q_OBJECT

 public:
  explicit ReadingsTable(QWidget* parent);

  ReadingsModel& Readings() { return model_; }
  // Reads the borehole anew (null: none), with the water levels of its geology (null:
  // none); while the table is hidden, when it is shown.
  void ShowBorehole(TBoringLogData* borehole, std::shared_ptr<const BedBorehole> geology = nullptr);
  // Scrolls the row of the depth (TDepth value), or the next deeper, to the top.
  void ScrollToDepth(int64_t depth);
  // What Ctrl+C puts on the clipboard.
  QString SelectionText() const;

  // As wide as its columns, so that the dock opens showing all of them.
  QSize sizeHint() const override;

 signals:
  // The user chose the row of this depth (TDepth value).
  void DepthChosen(int64_t depth);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Read();

  ReadingsModel model_;
  TBoringLogData* borehole_ = nullptr;
  std::shared_ptr<const BedBorehole> geology_;
  bool stale_ = false;  // the borehole is not read yet: the table was hidden
};
