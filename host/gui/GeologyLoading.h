#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "host/session/Session.h"
#include "host/geology/BedBorehole.h"
#include "host/geology/GeologyPairing.h"
#include "host/gui/Room.h"
#include "host/gui/WindowTask.h"

class LogView;
class QWidget;

// The window's geology: the boring exchange data (BED) paired with the project's
// boreholes, read when a project opens and when the user chooses files, and drawn by the
// log view. The pairing file beside the project is the user's: nothing of it is dropped
// or replaced unasked. Problems are told in message boxes over the window.
class GeologyLoading {
 public:
  // run: how a long read runs, with progress and 中止 (WindowTask).
  GeologyLoading(Session& session, LogView& view, QWidget* window, WindowTask run);

  // The geology the project's pairing file names; one warning when it cannot be used,
  // and then the logs alone.
  void Load(const QString& project);
  // Asks for BED files or zip files, starting in startFolder, then reads them (Read).
  bool Choose(const QString& project, const QString& startFolder);
  // Asks for a folder, such as an electronic delivery's BORING folder, then reads the BED
  // files in it and the folders below (Read).
  bool ChooseFolder(const QString& project, const QString& startFolder);
  // Reads BED files (and those in folders and zip files) with progress and 中止, pairs
  // each with the project's borehole of its name, asking for those it cannot match,
  // keeps the pairing beside the project and draws the geology; true when something was
  // paired (false when cancelled).
  bool Read(const QStringList& files, const QString& project);

 private:
  // One warning for what the reader left out of the BED files shown (path, model), the
  // files and their values in its details; none when nothing was left out.
  void WarnOfProblems(const std::vector<std::pair<std::string, const BedBorehole*>>& files);
  // Adds the pairs to the project's pairing file, asking before it drops or replaces
  // anything the file held.
  void KeepPairing(const GeologyPairing& added, const QString& project);

  Session& session_;
  LogView& view_;
  QWidget* window_;
  WindowTask run_;
};
