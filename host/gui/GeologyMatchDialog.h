#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "host/gui/Room.h"

class QComboBox;

// Asks which of the project's boreholes each BED file belongs to, for the files whose
// borehole name matched none (or several): a choice per file of the boreholes, or
// 対応付けない, which each starts at, so that nothing is paired unless the user says so.
class GeologyMatchDialog : public QDialog {
 public:
  struct File {
    QString path;
    QString boreholeName;  // as the file names it; empty when it names none
  };
  GeologyMatchDialog(const std::vector<File>& files, const QStringList& boreholes, QWidget* parent);

  // The borehole chosen for the file (index into boreholes), or none.
  std::optional<int> Chosen(size_t file) const;
  // Chooses for the file; -1 for 対応付けない.
  void Choose(size_t file, int borehole);

 private:
  std::vector<QComboBox*> choices_;
};
