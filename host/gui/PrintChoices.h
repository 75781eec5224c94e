#pragma once

#include <QPageLayout>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "host/drawing/LogSheet.h"
#include "host/drawing/TitleBlock.h"
#include "host/gui/Room.h"
#include "hostapi/Boringlogdata.h"

// What the print and export dialogs and the choosers remember: the paper and the type of
// picture (also for the next start); per project the depths and the folder a file went
// to (for this session), and the site name and note of the title block (in the window's
// settings, never in the project).
class QPrinter;

class PrintChoices {
 public:
  PrintChoices();

  // The project's file; empty when none is open.
  void SetProject(const QString& path) { project_ = path; }
  const QString& Project() const { return project_; }

  const QString& Paper() const { return paper_; }
  void SetPaper(const QString& paper);
  // Portrait or landscape, also for the next start.
  QPageLayout::Orientation Orientation() const { return orientation_; }
  void SetOrientation(QPageLayout::Orientation orientation);

  // The depths from–to in metres chosen last in this session for the sheet's boreholes
  // (hung on elevation: the elevations) in this project; none for other boreholes or
  // another project, whose logs are then taken whole.
  std::optional<std::pair<double, double>> Depths(const LogSheet& sheet) const;
  void SetDepths(const LogSheet& sheet, double fromMetres, double toMetres);

  // The folder a file of this project went to last in this session, else the
  // project's; never another project's.
  QString Folder() const;
  void SetFileWritten(const QString& path);
  void SetFolderUsed(const QString& folder);

  // The type of picture (its index among PNG, SVG, PDF) chosen last, also for the next start.
  int PictureType() const { return pictureType_; }
  void SetPictureType(int type);

  // The title block's texts for the project (its file name, the site and note typed
  // for it before), and keeping the typed ones.
  TitleBlock Title() const;
  void SetTitle(const QString& site, const QString& note);

  // A file name in Folder() from the project's name and every borehole's, as
  // "現場_No.3-No.4.pdf" (extension with its dot), safe for a file name.
  QString DefaultPath(const std::vector<TBoringLogData*>& boreholes, const QString& extension) const;

  // Sets the printer to paper (A4 or A3) in the orientation inside 10 mm margins, its
  // document named as DefaultPath names it; when it prints to a PDF (as it does without
  // a printer on the system), to that file. Raises PageError for an unknown paper.
  void SetUpPrinter(QPrinter& printer, const QString& paper, const std::vector<TBoringLogData*>& boreholes,
                    QPageLayout::Orientation orientation = QPageLayout::Portrait) const;

 private:
  QString TitleKey(const char* what) const;

  QString project_;
  QString paper_;
  QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
  QString DepthsKey(const LogSheet& sheet) const;

  std::map<QString, std::pair<double, double>> depths_;
  std::map<QString, QString> folders_;  // by project
  int pictureType_ = 0;
};
