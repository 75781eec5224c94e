#pragma once

#include "host/session/Session.h"
#include "host/gui/Room.h"

class LogView;
class PrintChoices;
class QWidget;

// What the window puts on paper: ファイル → 印刷, the logs the view shows, and
// すべて印刷, every borehole (or those ticked) each from a new page.
class LogPrinting {
 public:
  LogPrinting(Session& session, const LogView& view, PrintChoices& choices, QWidget* window);

  // Asks for paper and depths, then prints or previews what the view shows.
  void Print();
  // Asks which boreholes, paper and depths, then prints them or saves them as one PDF.
  void PrintAll();

 private:
  Session& session_;
  const LogView& view_;
  PrintChoices& choices_;
  QWidget* window_;
};
