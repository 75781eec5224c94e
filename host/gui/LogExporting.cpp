/*
 * Holds two export flows that share one pattern. A dialog takes the options, then a file or folder
 * chooser takes the target, the choices are remembered in PrintChoices, and run_ does the writing
 * with progress. The picture is written in place (kHere), while log files are written aside
 * (kAside). Failures are collected or caught and shown through ShowError in a box over the window.
 */
#include "host/gui/LogExporting.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>

#include "host/addons/ExceptionText.h"
#include "host/drawing/LogExport.h"
#include "host/drawing/LogPages.h"
#include "host/files/NativePath.h"
#include "host/files/SafeFileName.h"
#include "host/files/UserFile.h"
#include "host/gui/ExportDialog.h"
#include "host/gui/FileToWrite.h"
#include "host/gui/LogFileDialog.h"
#include "host/gui/LogView.h"
#include "host/gui/PrintChoices.h"
#include "host/logexport/LogFileExport.h"

LogExporting::LogExporting(Session& session, const LogView& view, PrintChoices& choices, QWidget* window,
                           WindowTask run)
    : session_(session), view_(view), choices_(choices), window_(window), run_(std::move(run)) {}

void LogExporting::ExportPicture() {
  // It does nothing without a shown borehole, a non-empty sheet and a viewer.
  if (view_.Borehole() == nullptr || view_.Sheet().Empty() || !session_.HasViewer()) return;
  // The depths first, as for printing; the dialog refuses a range it cannot use.
  ExportDialog depths(view_.Sheet(), choices_, window_);
  if (depths.exec() != QDialog::Accepted) return;
  // kPictures and kFormats run in parallel, so the chosen type index picks the format: type 1 is
  // SVG.
  static const std::vector<FileType> kPictures = {{QStringLiteral("PNG 画像 (*.png)"), QStringLiteral(".png")},
                                                  {QStringLiteral("SVG 画像 (*.svg)"), QStringLiteral(".svg")},
                                                  {QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf")}};
  constexpr ExportFormat kFormats[] = {ExportFormat::Png, ExportFormat::Svg, ExportFormat::Pdf};
  // The remembered type is clamped into 0 to 2, so a stored 5 picks PDF and -1 picks PNG.
  const auto remembered = static_cast<size_t>(std::clamp(choices_.PictureType(), 0, 2));
  const std::optional<ChosenFile> chosen =
      ChooseFileToWrite(window_, QStringLiteral("柱状図を書き出す"),
                        choices_.DefaultPath(view_.Boreholes(), kPictures[remembered].extension), kPictures, remembered);
  if (!chosen) return;
  const QString path = chosen->path;
  // The path and type are remembered before writing, so they stay even if the write fails.
  choices_.SetFileWritten(path);
  choices_.SetPictureType(static_cast<int>(chosen->type));
  const ExportFormat format = kFormats[chosen->type];
  try {
    ExportOptions options;
    options.format = format;
    // The view's geology is copied, so the picture carries what the window shows.
    options.geology = view_.Geology();
    run_(QStringLiteral("%1 を書き出しています...").arg(QFileInfo(path).fileName()), TaskPlace::kHere,
         [&](const Project::Progress& progress) {
           ExportSheet(depths.ChosenSheet(), session_.Viewer(), path, options, progress);
         });
  } catch (const PageError& error) {
    ShowError(QString::fromUtf8(error.what()));
  } catch (const FileError& error) {
    ShowError(QStringLiteral("%1 を書き込めません: %2").arg(path, QString::fromUtf8(error.what())));
  } catch (...) {
    ShowError(QStringLiteral("柱状図を描けません: ") + QString::fromStdString(ExceptionText(std::current_exception())));
  }
}

void LogExporting::ExportLogFiles() {
  // It requires a project with at least one borehole.
  if (!session_.HasProject() || session_.CurrentProject().Boreholes().empty()) return;
  LogFileDialog dialog(session_.CurrentProject().Logs(), view_.Boreholes(), window_);
  if (dialog.exec() != QDialog::Accepted) return;
  const LogFileOptions options = dialog.Options();
  const std::vector<TBoringLogData*> chosen = dialog.Chosen();
  const QString title = QStringLiteral("検層データを書き出す");
  const QString extension = LogFileExtension(options.format);
  std::vector<std::string> paths;
  // With one borehole, a file is chosen, named after the borehole through SafeFileName in the
  // remembered folder. With several, a folder is chosen, and LogFilePaths names the files in it.
  if (chosen.size() == 1) {
    const QString name = QString::fromLatin1(TypeOf(options.format).name).toUpper();
    const FileType type{QStringLiteral("%1 (*%2)").arg(name, extension), extension};
    const std::optional<ChosenFile> file = ChooseFileToWrite(
        window_, title, QDir(choices_.Folder()).filePath(SafeFileName(chosen.front()->BoringName) + extension), {type}, 0);
    if (!file) return;
    choices_.SetFileWritten(file->path);
    paths.push_back(NativePath(file->path));
  } else {
    const QString folder = QFileDialog::getExistingDirectory(window_, title, choices_.Folder());
    if (folder.isEmpty()) return;
    choices_.SetFolderUsed(folder);
    paths = LogFilePaths(chosen, NativePath(folder), options.format);
    // One question covers all the files that already exist. For example, if 3 of 5 paths exist, it
    // asks about 3, and any answer but Yes writes nothing.
    const auto existing =
        std::count_if(paths.begin(), paths.end(), [](const std::string& p) { return QFileInfo::exists(PathText(p)); });
    if (existing > 0 &&
        QMessageBox::question(window_, title,
                              QStringLiteral("%1 にはもう %2 個のファイルがあります。上書きしますか?").arg(folder).arg(existing)) !=
            QMessageBox::Yes) {
      return;
    }
  }
  QStringList failures;
  run_(QStringLiteral("検層データを書き出しています..."), TaskPlace::kAside, [&](const Project::Progress& progress) {
    ::ExportLogFiles(chosen, paths, options, progress, [&failures](const LogFileOutcome& outcome) {
      if (outcome.error.empty()) return;
      failures << QString::fromStdString(Shown(outcome.error)) +
                      (outcome.unencodable ? QStringLiteral(" (文字コードを UTF-8 にすれば書き出せます)") : QString());
    });
  });
  // Success shows nothing.
  if (!failures.isEmpty()) ShowError(failures.join(u'\n'));
}

void LogExporting::ShowError(const QString& text) {
  QMessageBox::critical(window_, QGuiApplication::applicationDisplayName(), text);
}
