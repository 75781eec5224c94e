/*
 * Asks for a file to save as one of several types. It tracks the index of the selected filter,
 * which sets the default suffix and the type returned. When the chooser adds no extension, it adds
 * it here and asks about overwriting itself.
 */
#include "host/gui/FileToWrite.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>

std::optional<ChosenFile> ChooseFileToWrite(QWidget* parent, const QString& title, const QString& suggested,
                                            const std::vector<FileType>& types, size_t type) {
  if (types.empty()) return std::nullopt;
  // An index out of range falls to the last type: 5 with three types becomes 2.
  type = std::min(type, types.size() - 1);
  QStringList filters;
  for (const FileType& each : types) filters << each.filter;
  // Given the suggested path, the chooser starts in its folder with its name typed in.
  QFileDialog dialog(parent, title, suggested);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  // mid(1) drops the dot (".svg" to "svg"). A filter indexOf cannot find gives −1 and leaves the
  // type unchanged.
  const auto choose = [&](qsizetype index) {
    if (index < 0) return;
    type = static_cast<size_t>(index);
    dialog.setDefaultSuffix(types[type].extension.mid(1));
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&](const QString& filter) { choose(filters.indexOf(filter)); });
  dialog.selectNameFilter(filters[static_cast<qsizetype>(type)]);
  choose(static_cast<qsizetype>(type));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Read again after exec, since the user may have switched filters before accepting.
  choose(filters.indexOf(dialog.selectedNameFilter()));
  ChosenFile chosen{dialog.selectedFiles().front(), type};
  const QString suffix = QFileInfo(chosen.path).suffix();
  if (suffix.isEmpty()) {
    // A chooser of the system's own may not add it; then the name with it is asked about here.
    chosen.path += types[type].extension;
    // The question comes only when a file of the extended name exists; declining cancels the whole
    // choice.
    if (QFileInfo::exists(chosen.path) &&
        QMessageBox::question(parent, title, QStringLiteral("%1 はもうあります。上書きしますか?").arg(chosen.path)) !=
            QMessageBox::Yes) {
      return std::nullopt;
    }
    return chosen;
  }
  // A suffix naming another type, in any case, makes it the type, so "plan.SVG" chosen under
  // another filter is SVG. A suffix no type names keeps the filter's type.
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i].extension.mid(1).compare(suffix, Qt::CaseInsensitive) == 0) chosen.type = i;
  }
  return chosen;
}
