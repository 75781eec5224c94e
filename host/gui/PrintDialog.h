#pragma once

#include <QDialog>

#include "host/drawing/LogSheet.h"
#include "host/gui/Room.h"

class DepthRangeBox;
class QComboBox;
class QPrinter;

// ファイル → 印刷: the paper (A4 or A3) and the depths from–to in metres, then Qt's
// preview or print dialog. Every page repeats the header and carries its number.
class PrintDialog : public QDialog {
 public:
  PrintDialog(const LogSheet& sheet, ViewerAddon& viewer, QWidget* parent);

  // The sheet limited to the chosen depths, and the printer set to the chosen paper.
  // Raises PageError for depths that cannot be used.
  LogSheet ChosenSheet() const;
  void SetUp(QPrinter& printer) const;
  // Prints the chosen sheet on a printer that is set up; tells the user what went wrong.
  bool PrintOn(QPrinter& printer);

  void SetPaper(const QString& name);
  void SetDepths(double fromMetres, double toMetres);

 private:
  // Checks the depths and sets the printer up; warns under title when they cannot be used.
  bool Prepare(QPrinter& printer, const QString& title);
  void Preview();
  void PrintWithDialog();

  ViewerAddon& viewer_;
  QComboBox* paper_ = nullptr;
  DepthRangeBox* depths_ = nullptr;
};
