/*
 * Reads BED geology and attaches it to the project's boreholes in the log view. Load rebuilds it
 * from the pairing file kept beside the project. Choose and ChooseFolder feed chosen paths to
 * Read, which pairs them aside through the window task, reports unread and passed-over files, asks
 * the user about files it could not match, and saves the new pairs with KeepPairing. Both paths
 * call WarnOfProblems once the files to show are known, then hand the map to the view. Borehole
 * indexes from the pairing index the project's Boreholes list and the names built from it, so both
 * must come from that same list.
 */
#include "host/gui/GeologyLoading.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/files/NativePath.h"
#include "host/files/UserFile.h"
#include "host/geology/BedPairing.h"
#include "host/geology/BedReader.h"
#include "host/gui/GeologyMatchDialog.h"
#include "host/gui/ProblemsBox.h"
#include "host/gui/LogView.h"

namespace {

// Keeps the order of boreholes, so an index returned by the pairing picks both the name and the
// borehole.
std::vector<std::string> NamesOf(const std::vector<Project::Borehole>& boreholes) {
  std::vector<std::string> names;
  for (const Project::Borehole& borehole : boreholes) names.push_back(ToUtf8(borehole.name));
  return names;
}

}  // namespace

GeologyLoading::GeologyLoading(Session& session, LogView& view, QWidget* window, WindowTask run)
    : session_(session), view_(view), window_(window), run_(std::move(run)) {}

void GeologyLoading::Load(const QString& project) {
  auto& boreholes = session_.CurrentProject().Boreholes();
  BedPairingSources sources;
  sources.project = NativePath(project);
  // Only the project source is set, so the pairing reads just the files the project's pairing file
  // names; a non-empty keptWarning means that file could not be used.
  const BedPairing pairing = PairBedFiles(sources, NamesOf(boreholes));
  if (!pairing.keptWarning.empty()) {
    // The view is emptied first, so the logs are drawn alone rather than with geology left from
    // before.
    view_.SetGeology({});
    QMessageBox::warning(window_, QStringLiteral("ボーリング交換用データ"), QString::fromStdString(pairing.keptWarning));
    return;
  }
  GeologyByBorehole geology;
  std::vector<std::pair<std::string, const BedBorehole*>> read;
  for (const BedPairingFile& file : pairing.files) {
    // Files of any other fate are dropped here without a word, unlike in Read.
    if (file.fate != BedFate::Paired) continue;
    read.emplace_back(file.path, file.geology.get());
    // The geology is keyed by the borehole's log pointer, which is the key the view looks up when
    // it reads out and lays out the sheet.
    geology[boreholes[file.borehole].log.get()] = file.geology;
  }
  WarnOfProblems(read);
  view_.SetGeology(std::move(geology));
}

// Every pointer in files must be non-null, since each one is dereferenced; both callers pass the
// geology of paired files.
void GeologyLoading::WarnOfProblems(const std::vector<std::pair<std::string, const BedBorehole*>>& files) {
  QString details;
  int withProblems = 0;
  for (const auto& [path, bed] : files) {
    if (bed->problems.empty()) continue;
    ++withProblems;
    details += QString::fromStdString(Shown(ProblemsText(path, *bed)));
  }
  // Files without problems add nothing, and when none has any, no box appears.
  if (withProblems == 0) return;
  // The count covers only the files with problems: with 3 files read and 2 with problems, the text
  // shows 2, and the details hold those two files' texts, one after the other.
  QMessageBox box(QMessageBox::Warning, QStringLiteral("ボーリング交換用データ"),
                  QStringLiteral("ボーリング交換用データ %1 ファイルの一部の値を使わずに表示します。詳しくは「詳細」をご覧ください。")
                      .arg(withProblems),
                  QMessageBox::Ok, window_);
  box.setDetailedText(details);
  box.exec();
}

// Without a project it returns false before any dialog opens; a cancelled dialog gives an empty
// list, so Read is not called.
bool GeologyLoading::Choose(const QString& project, const QString& startFolder) {
  if (!session_.HasProject()) return false;
  const QStringList files = QFileDialog::getOpenFileNames(window_, QStringLiteral("ボーリング交換用データ (BED) を読み込む"), startFolder,
                                                          QStringLiteral("ボーリング交換用データ (*.xml *.XML *.zip *.ZIP);;すべてのファイル (*)"));
  return !files.isEmpty() && Read(files, project);
}

// The folder goes to Read as a one-item list and is handled there like any other delivery source.
bool GeologyLoading::ChooseFolder(const QString& project, const QString& startFolder) {
  if (!session_.HasProject()) return false;
  const QString folder = QFileDialog::getExistingDirectory(
      window_, QStringLiteral("ボーリング交換用データ (BED) のフォルダを読み込む"), startFolder);
  return !folder.isEmpty() && Read({folder}, project);
}

bool GeologyLoading::Read(const QStringList& files, const QString& project) {
  // Checked again because Read can also be called directly, not only from the choosers.
  if (!session_.HasProject()) return false;
  auto& boreholes = session_.CurrentProject().Boreholes();
  // names go to the pairing and become keys of the pairing file; shownNames are for the messages
  // and the dialog. Both follow the order of boreholes.
  const std::vector<std::string> names = NamesOf(boreholes);
  QStringList shownNames;
  for (const Project::Borehole& borehole : boreholes) shownNames << QString::fromStdU16String(borehole.name);
  BedPairingSources sources;
  for (const QString& file : files) sources.delivery.push_back(NativePath(file));
  // A delivery of many files or entries takes a while: it is read aside and can be stopped.
  BedPairing pairing;
  // The lambda fills sources.progress and pairing through references; when run_ returns false,
  // nothing has been changed and the view keeps its geology.
  if (!run_(QStringLiteral("ボーリング交換用データを読み込んでいます..."), TaskPlace::kAside,
            [&](const Project::Progress& progress) {
              sources.progress = progress;
              pairing = PairBedFiles(sources, names);
            })) {
    return false;
  }
  // Each file is sorted by its fate: unread files become messages, unnamed and unmatched ones are
  // asked about, and passed-over ones name the file used instead. pairing.paired maps a borehole
  // index to an index into pairing.files. For example, if two files name borehole 3, one is
  // Paired, and the other's line names the first one's path.
  QStringList unread, passedOver;
  std::vector<const BedPairingFile*> unmatched;
  for (const BedPairingFile& file : pairing.files) {
    if (file.fate == BedFate::Unread) unread << QString::fromStdString(Shown(file.problem));
    if (file.fate == BedFate::Unnamed || file.fate == BedFate::Unmatched) unmatched.push_back(&file);
    if (file.fate == BedFate::PassedOver) {
      passedOver << QStringLiteral("%1: ボーリング %2 には %3 を使います")
                        .arg(PathText(file.path), shownNames[static_cast<qsizetype>(file.borehole)],
                             PathText(pairing.files[pairing.paired.at(file.borehole)].path));
    }
  }
  // A refusal abandons the whole read and shows the unread files as details; nothing is paired or
  // saved.
  if (!pairing.refused.empty()) {
    ShowProblems(window_, QStringLiteral("ボーリング交換用データ"),
                 QString::fromStdString(Shown(pairing.refused)) + QStringLiteral("。"), unread);
    return false;
  }
  // These are only reported; reading goes on with what was paired.
  if (!unread.isEmpty() || !passedOver.isEmpty()) {
    QStringList lines;
    if (!unread.isEmpty()) lines << QStringLiteral("次のボーリング交換用データを読めませんでした。") << unread;
    if (!passedOver.isEmpty()) lines << QStringLiteral("次のボーリング交換用データは使いません。") << passedOver;
    ShowProblems(window_, QStringLiteral("ボーリング交換用データ"), QString(), lines);
  }
  // Automatic pairs come first, and the user's choices from the dialog are appended after them.
  std::vector<std::pair<size_t, const BedPairingFile*>> paired;  // borehole index and its file
  for (const BedPairingFile& file : pairing.files) {
    if (file.fate == BedFate::Paired) paired.emplace_back(file.borehole, &file);
  }
  if (!unmatched.empty()) {
    std::vector<GeologyMatchDialog::File> asked;
    for (const BedPairingFile* file : unmatched) {
      asked.push_back({PathText(file->path), file->geology->boreholeName
                                                 ? QString::fromStdString(*file->geology->boreholeName)
                                                 : QString()});
    }
    GeologyMatchDialog dialog(asked, shownNames, window_);
    if (dialog.exec() != QDialog::Accepted) return false;  // nothing is paired
    for (size_t i = 0; i < unmatched.size(); ++i) {
      // A file left at 対応付けない gives no value and is left out. If the user picks a borehole that
      // was already paired, that borehole appears twice, and the later entry wins in both maps
      // below.
      if (const std::optional<int> chosen = dialog.Chosen(i)) paired.emplace_back(static_cast<size_t>(*chosen), unmatched[i]);
    }
  }
  // With nothing paired, no pairing file is written and the view is untouched.
  if (paired.empty()) return false;
  // The map starts from the geology already shown, so only the boreholes paired now are added or
  // replaced.
  GeologyByBorehole geology = view_.Geology().boreholes;
  GeologyPairing added;
  for (const auto& [index, file] : paired) {
    added[names[index]] = file->path;
    geology[boreholes[index].log.get()] = file->geology;
  }
  // The pairing is saved before the warnings and before the view is updated, so its questions come
  // first. Whatever KeepPairing decides, the view below still shows the new geology.
  KeepPairing(added, project);
  std::vector<std::pair<std::string, const BedBorehole*>> used;
  // Warnings cover only the files paired just now, not the ones already shown.
  for (const auto& [index, file] : paired) used.emplace_back(file->path, file->geology.get());
  WarnOfProblems(used);
  view_.SetGeology(std::move(geology));
  return true;
}

void GeologyLoading::KeepPairing(const GeologyPairing& added, const QString& project) {
  // The pairing file is the user's: what it holds besides the new pairs is kept, and
  // nothing of it is dropped or replaced unasked. Declined, the geology is shown all the
  // same, this time only.
  GeologyPairingFile file = ReadGeologyPairingFile(NativePath(project));
  // Used in both questions below to name the pairing file.
  const QString shown = QString::fromStdString(Shown(file.path));
  // Answering Yes goes on to write the file. No returns before anything is written, while the
  // caller still shows the geology.
  if (!file.problem.empty()) {
    const auto answer = QMessageBox::question(
        window_, QStringLiteral("ボーリング交換用データ"),
        QStringLiteral("ボーリング交換用データの対応ファイル %1 を使えません: %2\n"
                       "いま対応付けたものだけで置き換えますか? (いいえ: 対応は保存せず、今回だけ表示します)")
            .arg(shown, QString::fromStdString(Shown(file.problem))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
  }
  QStringList gone;
  std::vector<std::string> stale;
  // Each name in missing must be a key of entries, since at throws std::out_of_range otherwise.
  for (const std::string& name : file.missing) {
    if (added.count(name) != 0) continue;  // paired anew
    gone << QStringLiteral("%1: %2").arg(QString::fromStdString(name), QString::fromStdString(Shown(file.entries.at(name))));
    stale.push_back(name);
  }
  // Stale entries are removed only on Yes, and the default button is No, so a quick Enter keeps
  // them.
  if (!stale.empty()) {
    const auto answer = QMessageBox::question(
        window_, QStringLiteral("ボーリング交換用データ"),
        QStringLiteral("対応ファイル %1 の次のボーリング交換用データが見つかりません。\n%2\n対応から外しますか? (いいえ: そのまま残します)")
            .arg(shown, gone.join(u'\n')),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
      for (const std::string& name : stale) file.entries.erase(name);
    }
  }
  // New pairs overwrite entries of the same name. For example, a name listed as missing but paired
  // again gets its new path.
  for (const auto& [name, path] : added) file.entries[name] = path;
  try {
    // Only FileError is caught here; other exceptions reach the caller.
    WriteGeologyPairing(NativePath(project), file.entries);
  } catch (const FileError& error) {
    // The geology is still shown; only next time it is not there.
    QMessageBox::critical(window_, QGuiApplication::applicationDisplayName(),
                          QStringLiteral("ボーリング交換用データの対応を保存できません: ") + QString::fromUtf8(error.what()));
  }
}
