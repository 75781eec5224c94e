/*
 * Opens the print dialogs with what the session and view hold. Each method returns without a
 * dialog when something it needs is missing, and the dialog then does the printing itself.
 */
#include "host/gui/LogPrinting.h"

#include "host/gui/LogView.h"
#include "host/gui/PrintAllDialog.h"
#include "host/gui/PrintDialog.h"

LogPrinting::LogPrinting(Session& session, const LogView& view, PrintChoices& choices, QWidget* window)
    : session_(session), view_(view), choices_(choices), window_(window) {}

void LogPrinting::Print() {
  if (view_.Sheet().Empty() || !session_.HasViewer()) return;
  PrintDialog dialog(view_.Sheet(), session_.Viewer(), choices_, window_);
  dialog.exec();
}

void LogPrinting::PrintAll() {
  if (!session_.HasProject() || !session_.HasViewer()) return;
  std::vector<TBoringLogData*> boreholes;
  // All of the project's boreholes in project order; the view's shown boreholes are passed
  // separately beside them.
  for (Project::Borehole& borehole : session_.CurrentProject().Boreholes()) boreholes.push_back(borehole.log.get());
  if (boreholes.empty()) return;
  PrintAllDialog dialog(boreholes, view_.Boreholes(), session_.Viewer(), view_.UnitsPerMetre(), choices_, window_,
                        view_.Geology(), view_.Hanging());
  dialog.exec();
}
