#pragma once

#include <QDialog>
#include <QPageLayout>

#include "host/drawing/LogPages.h"
#include "host/drawing/LogSheet.h"
#include "host/drawing/TitleBlock.h"
#include "host/gui/Room.h"

class DepthRangeBox;
class PrintChoices;
class QComboBox;
class QLabel;
class QPrinter;
class TitleBox;

// ファイル → 印刷: the paper (A4 or A3) and its orientation, the scale, the depths
// from–to in metres and the title block's site and note, then Qt's preview or print
// dialog. The logs keep the scale chosen: boreholes side by side that do not fit across
// the paper continue on further pages, and the dialog says how many pages that makes.
// Fitted to the paper's width instead, the dialog says the scale that gives. Every page
// repeats the header and carries the title block with the scale drawn and the page's
// number. The paper, its orientation, the depths and the texts are remembered.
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
  void SetOrientation(QPageLayout::Orientation orientation);
  // The scale 1 : scale of the logs on paper; 0 fits them to the paper's width.
  void SetScale(int scale);
  void SetDepths(double fromMetres, double toMetres);
  // What the choices make: the pages and the scale drawn; empty for choices that cannot
  // be printed.
  QString PagesText() const;
  TitleBox* Title() const { return title_; }

  void done(int result) override;

 private:
  // Checks the depths and sets the printer up; warns under title when they cannot be used.
  bool Prepare(QPrinter& printer, const QString& title);
  void Preview();
  void PrintWithDialog();
  PaperFit Fit() const;
  QPageLayout::Orientation Orientation() const;
  QPageLayout Paper() const;
  void UpdatePages();

  LogSheet sheet_;  // at the scale chosen
  const int windowScale_;  // 1 : windowScale_ in the window, where the dialog starts
  ViewerAddon& viewer_;
  PrintChoices& choices_;
  QComboBox* paper_ = nullptr;
  QComboBox* orientation_ = nullptr;
  QComboBox* scale_ = nullptr;
  QLabel* pages_ = nullptr;
  DepthRangeBox* depths_ = nullptr;
  TitleBox* title_ = nullptr;
};
