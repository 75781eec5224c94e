/*
 * Remembers print and export choices in two stores. The paper, orientation, picture type and title
 * texts go into the window's QSettings, so they last beyond this run. Depths and folders are kept
 * only in memory, in maps keyed by the project's absolute path, so they last for this session.
 * Every keyed lookup reads project_, so SetProject must come first for it to address the right
 * project. DefaultPath builds on Folder, and SetUpPrinter builds on DefaultPath.
 */
#include "host/gui/PrintChoices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QSettings>
#include <QStringList>

#include "host/drawing/LogExport.h"
#include "host/drawing/LogPages.h"
#include "host/files/SafeFileName.h"

namespace {

// The window's own settings file, ~/.config/borehole-host/window.conf.
QSettings WindowSettings() { return QSettings(QStringLiteral("borehole-host"), QStringLiteral("window")); }

}  // namespace

PrintChoices::PrintChoices() {
  const QString paper = WindowSettings().value(QStringLiteral("print/paper")).toString();
  // Any stored value other than "A3", including no value at all, falls back to A4.
  paper_ = paper == QStringLiteral("A3") ? paper : QStringLiteral("A4");
  // The orientation stays portrait unless landscape was stored as true.
  if (WindowSettings().value(QStringLiteral("print/landscape")).toBool()) orientation_ = QPageLayout::Landscape;
  // With nothing stored, the first picture type (index 0) is taken.
  pictureType_ = WindowSettings().value(QStringLiteral("export/pictureType"), 0).toInt();
}

void PrintChoices::SetOrientation(QPageLayout::Orientation orientation) {
  orientation_ = orientation;
  WindowSettings().setValue(QStringLiteral("print/landscape"), orientation == QPageLayout::Landscape);
}

void PrintChoices::SetPaper(const QString& paper) {
  paper_ = paper;
  WindowSettings().setValue(QStringLiteral("print/paper"), paper);
}

QString PrintChoices::DepthsKey(const LogSheet& sheet) const {
  // The key has one line per part: the project's absolute path, "elevations" or an empty line,
  // then one line per panel. For example, project /p/a.bhp, not hung on elevation, with boreholes
  // No.1 and No.2 gives "/p/a.bhp", "", "No.1", "No.2". A panel without a borehole gives an empty
  // line, so the other names keep their places.
  QStringList key{QFileInfo(project_).absoluteFilePath(), sheet.topElevation ? QStringLiteral("elevations") : QString()};
  for (const LogSheet::Panel& panel : sheet.panels) {
    key << (panel.borehole != nullptr ? QString::fromStdU16String(panel.borehole->BoringName) : QString());
  }
  return key.join(u'\n');
}

std::optional<std::pair<double, double>> PrintChoices::Depths(const LogSheet& sheet) const {
  // Without an earlier SetDepths for the same project, elevation choice and boreholes in the same
  // order, this gives no range.
  const auto found = depths_.find(DepthsKey(sheet));
  if (found == depths_.end()) return std::nullopt;
  return found->second;
}

void PrintChoices::SetDepths(const LogSheet& sheet, double fromMetres, double toMetres) {
  // Replaces any range stored earlier under the same key.
  depths_[DepthsKey(sheet)] = {fromMetres, toMetres};
}

QString PrintChoices::Folder() const {
  // The lookup uses the absolute path, so relative and absolute forms of the same project file
  // share one entry.
  const auto used = folders_.find(QFileInfo(project_).absoluteFilePath());
  if (used != folders_.end()) return used->second;
  // With no remembered folder and no project this is empty, and DefaultPath then gives a bare file
  // name.
  return project_.isEmpty() ? QString() : QFileInfo(project_).absolutePath();
}

void PrintChoices::SetFileWritten(const QString& path) {
  // An empty path changes nothing; otherwise the file's folder becomes the project's remembered
  // folder.
  if (!path.isEmpty()) SetFolderUsed(QFileInfo(path).absolutePath());
}

void PrintChoices::SetFolderUsed(const QString& folder) {
  // The folder is stored absolute, so a later change of working directory does not move it.
  if (!folder.isEmpty()) folders_[QFileInfo(project_).absoluteFilePath()] = QFileInfo(folder).absoluteFilePath();
}

void PrintChoices::SetPictureType(int type) {
  pictureType_ = type;
  WindowSettings().setValue(QStringLiteral("export/pictureType"), type);
}

QString PrintChoices::TitleKey(const char* what) const {
  // One group per project file; its path would not make a key.
  const QByteArray hash = QCryptographicHash::hash(QFileInfo(project_).absoluteFilePath().toUtf8(),
                                                   QCryptographicHash::Sha1);
  // Only the first 16 hex digits (8 bytes) of the SHA-1 are used, giving keys such as "titles/<16
  // hex digits>/site".
  return QStringLiteral("titles/%1/%2").arg(QString::fromLatin1(hash.toHex().left(16)), QLatin1String(what));
}

TitleBlock PrintChoices::Title() const {
  TitleBlock title;
  // Without a project, a default TitleBlock is returned and no settings are read.
  if (project_.isEmpty()) return title;
  title.projectName = QFileInfo(project_).fileName();
  const QSettings settings = WindowSettings();
  // The stored texts are cut to kTitleTextLimit on reading, so an over-long stored value never
  // reaches the title block whole.
  title.site = settings.value(TitleKey("site")).toString().left(kTitleTextLimit);
  title.note = settings.value(TitleKey("note")).toString().left(kTitleTextLimit);
  return title;
}

void PrintChoices::SetTitle(const QString& site, const QString& note) {
  // Without a project there is no key to store under, so nothing is kept.
  if (project_.isEmpty()) return;
  QSettings settings = WindowSettings();
  settings.setValue(TitleKey("site"), site);
  settings.setValue(TitleKey("note"), note);
}

QString PrintChoices::DefaultPath(const std::vector<TBoringLogData*>& boreholes, const QString& extension) const {
  QStringList names;
  for (TBoringLogData* borehole : boreholes) {
    if (borehole != nullptr) names << QString::fromStdU16String(borehole->BoringName);
  }
  QString name = project_.isEmpty() ? QString() : QFileInfo(project_).completeBaseName();
  // Null boreholes are skipped. For example, project 現場.bhp with boreholes No.3 and No.4 gives
  // "現場_No.3-No.4"; with no project it gives just "No.3-No.4".
  if (!names.isEmpty()) name += (name.isEmpty() ? QString() : QStringLiteral("_")) + names.join(u'-');
  const QString safe = SafeFileName(name.toStdU16String()) + extension;
  const QString folder = Folder();
  return folder.isEmpty() ? safe : QDir(folder).filePath(safe);
}

void PrintChoices::SetUpPrinter(QPrinter& printer, const QString& paper, const std::vector<TBoringLogData*>& boreholes,
                                QPageLayout::Orientation orientation) const {
  // PaperByName is called first, so an unknown paper raises before any other setting is applied.
  printer.setPageSize(PaperByName(paper));
  printer.setPageOrientation(orientation);
  printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  const QString path = DefaultPath(boreholes, QStringLiteral(".pdf"));
  // The document name is the default file's name without its last extension.
  printer.setDocName(QFileInfo(path).completeBaseName());
  // Qt's dialog would offer a PDF named after the document in the current folder.
  if (printer.outputFormat() == QPrinter::PdfFormat) printer.setOutputFileName(path);
}
