#pragma once

#include <QDialog>
#include <vector>

#include "host/gui/Room.h"
#include "host/logexport/LogFileExport.h"
#include "hostapi/Boringlogdata.h"

class QCheckBox;
class QComboBox;
class QListWidget;

// ファイル → 検層データを書き出す, before the file or folder is chosen: the format (LAS or
// CSV), the CSV's encoding, LAS curve names in ASCII, and the boreholes, those shown in
// the window checked. Refuses to close with OK while no borehole is checked.
class LogFileDialog : public QDialog {
 public:
  LogFileDialog(const std::vector<TBoringLogData*>& boreholes, const std::vector<TBoringLogData*>& checked,
                QWidget* parent);

  LogFileOptions Options() const;
  // The boreholes checked, in project order.
  std::vector<TBoringLogData*> Chosen() const;

  void accept() override;

 private:
  void UpdateChoices();
  // The format chosen; the first while none is.
  const LogFileType& ChosenType() const;

  std::vector<TBoringLogData*> boreholes_;
  QComboBox* format_ = nullptr;
  QComboBox* encoding_ = nullptr;
  QCheckBox* ascii_ = nullptr;
  QListWidget* list_ = nullptr;
};
