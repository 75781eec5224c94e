#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/String.h"
#include "platform/vcl/AdvStringGrid.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "viewer/Layer.h"

// The import dialog: one row per borehole of the host, one resistivity CSV or LAS file
// per row; "読み込み" writes each file's logs into its borehole's data objects.
class TLoadRSDataDialog : public TForm {
 public:
  explicit TLoadRSDataDialog(TComponent* owner);
  ~TLoadRSDataDialog() override;

  TAdvStringGrid* BoringSheet;
  TPanel* Panel1;
  TButton* AddDataButton;
  TButton* DeleteDataButton;
  TSpeedButton* UpButton;
  TSpeedButton* DownButton;
  TButton* ApplyButton;
  TButton* CancelButton;
  TOpenDialog* OpenCsvDialog;

  void FormShow(TObject* Sender);
  void AddDataButtonClick(TObject* Sender);
  void DeleteDataButtonClick(TObject* Sender);
  void UpButtonClick(TObject* Sender);
  void DownButtonClick(TObject* Sender);
  void ApplyButtonClick(TObject* Sender);

  // Exchanges the file of grid row row with that of the row above; false (and no
  // change) unless both are borehole rows.
  bool SwapWithPreviousRow(int32_t row);

  // Imports every row's file into its borehole. A row without a file, and a row whose
  // file cannot be used (missing, unreadable, wrong layout, a number that does not
  // convert: each with a message), leaves that borehole's data as they were. A used
  // file replaces the borehole's potential entries when it has a potential column, and
  // all of its resistivity logs. Raises nothing for a bad file.
  void ApplyFiles();

  // Per borehole row, in row order: the full path of its file, or the empty text.
  std::vector<String> FilePaths;

 private:
  // The FilePaths entry of a grid row, or -1 when the row is no borehole row.
  int32_t EntryOf(int32_t row) const;
};

// Shows the import dialog owned by owner. Returns false, after a message, when the
// host gave no accessor or has no borehole loaded; true once the dialog has closed.
bool RunLoadDataDialog(TForm* owner);
