#pragma once

#include <QString>
#include <QWidget>
#include <set>
#include <vector>

#include "host/drawing/GeologyColumn.h"
#include "host/drawing/SectionLayout.h"
#include "host/gui/Room.h"

class QListWidget;
class SectionView;

// 表示 → 断面図: the section of the boreholes chosen, in a window of its own, beside the
// list of the units it could join (対比する地層). Unticking a unit leaves it unjoined at
// once; the choice is kept in the project's pairing file (UnjoinedUnits.h), which the
// section command reads as well, never in the project file.
class SectionWindow : public QWidget {
  Q_OBJECT

 public:
  // boreholes are in their order along the line, and section is their layout with options.
  SectionWindow(ViewerAddon& viewer, std::vector<TBoringLogData*> boreholes, BoreholeGeology geology,
                SectionOptions options, Section section, QString project, QWidget* parent);

  SectionView* View() const { return view_; }
  QListWidget* Units() const { return units_; }

 private:
  // Lays the section out again with the units ticked, and keeps the choice.
  void Rejoin();

  ViewerAddon& viewer_;
  std::vector<TBoringLogData*> boreholes_;
  BoreholeGeology geology_;
  SectionOptions options_;
  QString project_;
  SectionView* view_;
  QListWidget* units_;
};

// Opens the section of the boreholes, sorted along the line (the line from the first to
// the last of them as chosen), as a window of parent's, and returns it; null, after a
// message box that says why, when they make no section (fewer than two, a position that
// cannot be used, one without a position). unitsPerMetre is the vertical scale; the
// units left unjoined are read from project's pairing file.
SectionWindow* ShowSection(QWidget* parent, ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes,
                           const BoreholeGeology& geology, int unitsPerMetre, const QString& project);
