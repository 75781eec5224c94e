#pragma once

#include <QDialog>

#include "host/drawing/LogSheet.h"
#include "host/gui/Room.h"

class DepthRangeBox;
class PrintChoices;

// ファイル → 柱状図を書き出す, before the file is chosen: the depths from–to in metres.
// A range that cannot be used gets a message, and the dialog stays open. The depths
// chosen are remembered for the session.
class ExportDialog : public QDialog {
 public:
  // The sheet must outlive the dialog.
  ExportDialog(const LogSheet& sheet, PrintChoices& choices, QWidget* parent);

  void SetDepths(double fromMetres, double toMetres);
  // The sheet limited to the chosen depths. Raises PageError for depths that cannot be used.
  LogSheet ChosenSheet() const;

  void accept() override;

 private:
  PrintChoices& choices_;
  DepthRangeBox* depths_ = nullptr;
};
