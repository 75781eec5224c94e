#pragma once

#include <QDialog>
#include <vector>

#include "host/drawing/GeologyColumn.h"
#include "host/drawing/LogSheet.h"
#include "host/gui/Room.h"

class DepthRangeBox;
class PrintChoices;
class QComboBox;
class QListWidget;
class QPrinter;
class TitleBox;

// ファイル → すべて印刷: every borehole of the project, or those ticked, on paper, each
// from a new page with its own title block, printed or saved as one PDF. The depths
// from–to apply to each borehole as far as they reach into its log; a borehole they
// miss is left out.
class PrintAllDialog : public QDialog {
 public:
  // Ticks the chosen boreholes when there are several, else all of them. Each borehole
  // is drawn with its geology when geology has any for it, and hung on elevation with
  // the elevations beside its depths.
  PrintAllDialog(const std::vector<TBoringLogData*>& boreholes, const std::vector<TBoringLogData*>& chosen,
                 ViewerAddon& viewer, int32_t unitsPerMetre, PrintChoices& choices, QWidget* parent,
                 const BoreholeGeology& geology = {}, Hang hang = Hang::Tops);

  // The ticked boreholes, in the project's order.
  std::vector<TBoringLogData*> Ticked() const;
  void Tick(const std::vector<TBoringLogData*>& boreholes);
  void SetPaper(const QString& name);
  void SetDepths(double fromMetres, double toMetres);
  TitleBox* Title() const { return title_; }

  // The sheets to print, one per ticked borehole the depths reach. Raises PageError.
  std::vector<LogSheet> Sheets() const;
  // Writes the PDF to path, with progress and cancel; tells the user what went wrong.
  bool SaveAs(const QString& path);
  // Prints on a printer that is set up; tells the user what went wrong.
  bool PrintOn(QPrinter& printer);

  void done(int result) override;

 private:
  // The sheets, or a warning and nothing.
  bool Check();
  void SaveWithChooser();
  void PrintWithDialog();

  std::vector<TBoringLogData*> boreholes_;
  ViewerAddon& viewer_;
  int32_t unitsPerMetre_;
  BoreholeGeology geology_;
  Hang hang_;
  PrintChoices& choices_;
  LogSheet all_;  // every borehole side by side: the depths any of them reaches
  QListWidget* list_ = nullptr;
  QComboBox* paper_ = nullptr;
  DepthRangeBox* depths_ = nullptr;
  TitleBox* title_ = nullptr;
};
