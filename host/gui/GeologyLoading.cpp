#include "host/gui/GeologyLoading.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "host/files/NativePath.h"
#include "host/files/UserFile.h"
#include "host/geology/BedDelivery.h"
#include "host/geology/BedReader.h"
#include "host/geology/BoreholeMatch.h"
#include "host/gui/GeologyMatchDialog.h"
#include "host/gui/LogView.h"

GeologyLoading::GeologyLoading(Session& session, LogView& view, QWidget* window)
    : session_(session), view_(view), window_(window) {}

void GeologyLoading::Load(const QString& project) {
  GeologyByBorehole geology;
  std::string warning;
  const GeologyPairing pairing = ReadGeologyPairing(NativePath(project), warning);
  auto& boreholes = session_.CurrentProject().Boreholes();
  std::vector<std::string> names;
  for (const Project::Borehole& borehole : boreholes) names.push_back(ToUtf8(borehole.name));
  QStringList problems;
  std::vector<std::pair<std::string, const BedBorehole*>> read;
  for (const auto& [name, file] : pairing) {
    const auto match = std::find(names.begin(), names.end(), name);
    if (match == names.end()) {
      problems << QStringLiteral("ボーリング %1 はプロジェクトにありません").arg(QString::fromStdString(name));
      continue;
    }
    try {
      auto bed = std::make_shared<BedBorehole>(ReadBedPath(file));
      read.emplace_back(file, bed.get());
      geology[boreholes[static_cast<size_t>(match - names.begin())].log.get()] = std::move(bed);
    } catch (const BedError& error) {
      problems << QString::fromStdString(Shown(error.what()));
    }
  }
  if (!problems.isEmpty()) {
    // Some paired files are gone bad: the logs alone, as for a pairing file that cannot be read.
    geology.clear();
    warning = "ボーリング交換用データの対応ファイル " + Shown(GeologyPairingPath(NativePath(project))) +
              " を使えません: " + problems.join(QStringLiteral("、")).toStdString() + "。柱状図は表示しません";
  }
  if (!warning.empty()) {
    view_.SetGeology({});
    QMessageBox::warning(window_, QStringLiteral("ボーリング交換用データ"), QString::fromStdString(warning));
    return;
  }
  WarnOfProblems(read);
  view_.SetGeology(std::move(geology));
}

void GeologyLoading::WarnOfProblems(const std::vector<std::pair<std::string, const BedBorehole*>>& files) {
  QString details;
  int withProblems = 0;
  for (const auto& [path, bed] : files) {
    if (bed->problems.empty()) continue;
    ++withProblems;
    details += QString::fromStdString(Shown(ProblemsText(path, *bed)));
  }
  if (withProblems == 0) return;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("ボーリング交換用データ"),
                  QStringLiteral("ボーリング交換用データ %1 ファイルの一部の値を使わずに表示します。詳しくは「詳細」をご覧ください。")
                      .arg(withProblems),
                  QMessageBox::Ok, window_);
  box.setDetailedText(details);
  box.exec();
}

bool GeologyLoading::Choose(const QString& project, const QString& startFolder) {
  if (!session_.HasProject()) return false;
  const QStringList files = QFileDialog::getOpenFileNames(window_, QStringLiteral("ボーリング交換用データ (BED) を読み込む"), startFolder,
                                                          QStringLiteral("ボーリング交換用データ (*.xml *.XML *.zip *.ZIP);;すべてのファイル (*)"));
  return !files.isEmpty() && Read(files, project);
}

bool GeologyLoading::ChooseFolder(const QString& project, const QString& startFolder) {
  if (!session_.HasProject()) return false;
  const QString folder = QFileDialog::getExistingDirectory(
      window_, QStringLiteral("ボーリング交換用データ (BED) のフォルダを読み込む"), startFolder);
  return !folder.isEmpty() && Read({folder}, project);
}

bool GeologyLoading::Read(const QStringList& files, const QString& project) {
  if (!session_.HasProject()) return false;
  auto& boreholes = session_.CurrentProject().Boreholes();
  std::vector<std::string> names;
  QStringList shownNames;
  for (const Project::Borehole& borehole : boreholes) {
    names.push_back(ToUtf8(borehole.name));
    shownNames << QString::fromStdU16String(borehole.name);
  }
  struct Read {
    std::string path;
    std::shared_ptr<const BedBorehole> geology;
  };
  std::vector<std::pair<size_t, Read>> paired;  // borehole index and its file
  std::vector<Read> unmatched;
  QStringList unread;
  std::vector<BedSource> sources;
  for (const QString& file : files) {
    std::vector<std::string> problems;
    for (BedSource& source : ListBedDelivery(NativePath(file), problems)) sources.push_back(std::move(source));
    for (const std::string& problem : problems) unread << QString::fromStdString(Shown(problem));
  }
  for (const BedSource& source : sources) {
    const std::string& path = source.name;
    try {
      auto geology = std::make_shared<const BedBorehole>(ReadBedSource(source));
      const std::optional<size_t> match =
          geology->boreholeName ? MatchBorehole(*geology->boreholeName, names) : std::nullopt;
      if (match) paired.emplace_back(*match, Read{path, geology});
      else unmatched.push_back({path, geology});
    } catch (const BedError& error) {
      unread << QString::fromStdString(Shown(error.what()));
    }
  }
  if (!unread.isEmpty()) {
    QMessageBox::warning(window_, QStringLiteral("ボーリング交換用データ"),
                         QStringLiteral("次のボーリング交換用データを読めませんでした。\n") + unread.join(u'\n'));
  } else if (sources.empty()) {
    QMessageBox::warning(window_, QStringLiteral("ボーリング交換用データ"),
                         QStringLiteral("%1 にはボーリング交換用データ (BED*.XML) がありません。").arg(files.join(QStringLiteral("、"))));
    return false;
  }
  if (!unmatched.empty()) {
    std::vector<GeologyMatchDialog::File> asked;
    for (const Read& read : unmatched) {
      asked.push_back({PathText(read.path), read.geology->boreholeName
                                                 ? QString::fromStdString(*read.geology->boreholeName)
                                                 : QString()});
    }
    GeologyMatchDialog dialog(asked, shownNames, window_);
    if (dialog.exec() != QDialog::Accepted) return false;  // nothing is paired
    for (size_t i = 0; i < unmatched.size(); ++i) {
      if (const std::optional<int> chosen = dialog.Chosen(i)) paired.emplace_back(static_cast<size_t>(*chosen), unmatched[i]);
    }
  }
  if (paired.empty()) return false;
  GeologyByBorehole geology = view_.Geology().boreholes;
  GeologyPairing added;
  for (const auto& [index, read] : paired) {
    added[names[index]] = read.path;
    geology[boreholes[index].log.get()] = read.geology;
  }
  KeepPairing(added, project);
  std::vector<std::pair<std::string, const BedBorehole*>> used;
  for (const auto& [index, read] : paired) used.emplace_back(read.path, read.geology.get());
  WarnOfProblems(used);
  view_.SetGeology(std::move(geology));
  return true;
}

void GeologyLoading::KeepPairing(const GeologyPairing& added, const QString& project) {
  // The pairing file is the user's: what it holds besides the new pairs is kept, and
  // nothing of it is dropped or replaced unasked. Declined, the geology is shown all the
  // same, this time only.
  GeologyPairingFile file = ReadGeologyPairingFile(NativePath(project));
  const QString shown = QString::fromStdString(Shown(file.path));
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
  for (const std::string& name : file.missing) {
    if (added.count(name) != 0) continue;  // paired anew
    gone << QStringLiteral("%1: %2").arg(QString::fromStdString(name), QString::fromStdString(Shown(file.entries.at(name))));
    stale.push_back(name);
  }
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
  for (const auto& [name, path] : added) file.entries[name] = path;
  try {
    WriteGeologyPairing(NativePath(project), file.entries);
  } catch (const FileError& error) {
    // The geology is still shown; only next time it is not there.
    QMessageBox::critical(window_, QGuiApplication::applicationDisplayName(),
                          QStringLiteral("ボーリング交換用データの対応を保存できません: ") + QString::fromUtf8(error.what()));
  }
}
