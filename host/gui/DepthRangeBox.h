#pragma once

#include <QGroupBox>
#include <functional>
#include <vector>

#include "host/drawing/LogSheet.h"
#include "host/gui/PrintChoices.h"
#include "host/gui/Room.h"

class QDoubleSpinBox;
class QLabel;

// The depths from–to in metres that a print or an export covers, each within the log's
// depths; the whole log unless the range chosen for these boreholes of this project
// before is recalled. Shared by the print and the export dialogs, so that both ask alike
// and refuse alike. For boreholes hung on elevation it asks for the elevations from–to
// instead, the higher first.
// The boxes take whatever is typed (nothing typed is dropped); a value beyond the log is
// said when leaving the box, and refused by ChosenSheet. Below the boxes the box says
// which parts of which borehole's log the range leaves out.
class DepthRangeBox : public QGroupBox {
 public:
  // The sheet must outlive the box.
  DepthRangeBox(const LogSheet& sheet, QWidget* parent);

  void SetDepths(double fromMetres, double toMetres);
  // Calls changed whenever either end changes.
  void OnChange(const std::function<void()>& changed);
  // Takes the range chosen last for the sheet's boreholes in the project, if any; keeps
  // the one chosen now.
  void Recall(const PrintChoices& choices);
  void Keep(PrintChoices& choices) const;
  double FromMetres() const;
  double ToMetres() const;
  // The sheet limited to the chosen depths (or elevations). Raises PageError for a range
  // that is reversed, empty or beyond the log.
  LogSheet ChosenSheet() const;
  // The boreholes whose logs the warning looks at (all of the sheet's at first).
  void WarnFor(const std::vector<TBoringLogData*>& boreholes);
  // What the range leaves out of the boreholes' logs, a line each
  // ("No.1 の 0.00〜1.08 m は範囲外です"), or why it cannot be used; empty when it
  // takes every log whole.
  QString Warning() const;

 private:
  // The box asks for elevations.
  bool Elevations() const { return sheet_.topElevation.has_value(); }
  // A depth of the sheet in metres as the box shows it.
  double Shown(int64_t depth) const;
  // Raises PageError for a value beyond the log.
  void CheckLimits() const;
  void UpdateWarning();

  const LogSheet& sheet_;
  double lowest_ = 0;  // the limits of both boxes
  double highest_ = 0;
  std::vector<TBoringLogData*> warnFor_;
  QDoubleSpinBox* from_ = nullptr;
  QDoubleSpinBox* to_ = nullptr;
  QLabel* warning_ = nullptr;
};
