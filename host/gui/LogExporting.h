#pragma once

#include <QString>

#include "host/session/Session.h"
#include "host/gui/Room.h"
#include "host/gui/WindowTask.h"

class LogView;
class PrintChoices;
class QWidget;

// What the window writes into files: ファイル → 柱状図を書き出す, the picture of the logs
// the view shows, and 検層データを書き出す, the readings of chosen boreholes as LAS or CSV.
// Errors are told to the user in message boxes over the window.
class LogExporting {
 public:
  LogExporting(Session& session, const LogView& view, PrintChoices& choices, QWidget* window, WindowTask run);

  // Asks for the depths, then for the file, and writes the picture.
  void ExportPicture();
  // Asks for the format, the encoding and the boreholes, then for a file (one borehole)
  // or a folder (several), and writes their readings.
  void ExportLogFiles();

 private:
  void ShowError(const QString& text);

  Session& session_;
  const LogView& view_;
  PrintChoices& choices_;
  QWidget* window_;
  WindowTask run_;
};
