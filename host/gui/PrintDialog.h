#pragma once

#include <QDialog>

#include "host/drawing/LogSheet.h"
#include "host/drawing/TitleBlock.h"
#include "host/gui/Room.h"

class DepthRangeBox;
class PrintChoices;
class QComboBox;
class QPrinter;
class TitleBox;

// ファイル → 印刷: the paper (A4 or A3), the depths from–to in metres and the title
// block's site and note, then Qt's preview or print dialog. Every page repeats the
// header and carries the title block with its number. The choices are remembered.
class PrintDialog : public QDialog {
 public:
  PrintDialog(const LogSheet& sheet, ViewerAddon& viewer, PrintChoices& choices, QWidget* parent);

  // The sheet limited to the chosen depths, and the printer set up for the chosen paper
  // and named after the project and the boreholes (PrintChoices::SetUpPrinter). Raises
  // PageError for depths that cannot be used.
  LogSheet ChosenSheet() const;
  void SetUp(QPrinter& printer) const;
  // Prints the chosen sheet on a printer that is set up; tells the user what went wrong.
  bool PrintOn(QPrinter& printer);

  void SetPaper(const QString& name);
  void SetDepths(double fromMetres, double toMetres);
  TitleBox* Title() const { return title_; }

  void done(int result) override;

 private:
  // Checks the depths and sets the printer up; warns under title when they cannot be used.
  bool Prepare(QPrinter& printer, const QString& title);
  void Preview();
  void PrintWithDialog();

  const LogSheet& sheet_;
  ViewerAddon& viewer_;
  PrintChoices& choices_;
  QComboBox* paper_ = nullptr;
  DepthRangeBox* depths_ = nullptr;
  TitleBox* title_ = nullptr;
};
