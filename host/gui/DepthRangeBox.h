#pragma once

#include <QGroupBox>
#include <functional>

#include "host/drawing/LogSheet.h"
#include "host/gui/PrintChoices.h"
#include "host/gui/Room.h"

class QDoubleSpinBox;

// The depths from–to in metres that a print or an export covers, each within the log's
// depths; the whole log at first. Shared by the print and the export dialogs, so that
// both ask alike and refuse alike. For boreholes hung on elevation it asks for the
// elevations from–to instead, the higher first.
class DepthRangeBox : public QGroupBox {
 public:
  // The sheet must outlive the box.
  DepthRangeBox(const LogSheet& sheet, QWidget* parent);

  void SetDepths(double fromMetres, double toMetres);
  // Calls changed whenever either end changes.
  void OnChange(const std::function<void()>& changed);
  // Takes the range chosen last, of depths or of elevations as the box asks for; keeps
  // the one chosen now.
  void Recall(const PrintChoices& choices);
  void Keep(PrintChoices& choices) const;
  double FromMetres() const;
  double ToMetres() const;
  // The sheet limited to the chosen depths (or elevations). Raises PageError for a range
  // that is reversed or empty.
  LogSheet ChosenSheet() const;

 private:
  // The box asks for elevations.
  bool Elevations() const { return sheet_.topElevation.has_value(); }
  // A depth of the sheet in metres as the box shows it.
  double Shown(int64_t depth) const;

  const LogSheet& sheet_;
  QDoubleSpinBox* from_ = nullptr;
  QDoubleSpinBox* to_ = nullptr;
};
