#pragma once

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "viewer/Layer.h"

// The viewer's settings screen: the resistivity column's scale kind and maximum, the
// way into the import dialog, and a hidden button that writes demonstration logs into
// the current borehole. It edits the library's one settings record and keeps no copy.
class TResistraSettingDialog : public TForm {
 public:
  // The form with all its components as designed; owner may be null.
  explicit TResistraSettingDialog(TComponent* owner);
  ~TResistraSettingDialog() override;

  TButton* LoadButton;
  TButton* MakeDummyButton;
  TPanel* ResistraSettringPanel;
  TLabel* ResistraDataLabel;
  TCheckBox* LogViewCheck;
  TEdit* MaxResistivityEdit;
  TLabel* MaxResistivityLabel;
  TLabel* MaxResistivityUnitLabel;
  TButton* ApplyButton;
  TButton* CancelButton;  // closes through its modal result alone

  // Fills the controls from the settings record.
  void FormShow(TObject* Sender);
  // Stores the check mark and a positive maximum, then closes; for anything else
  // (0, negative, empty, not an int32) it shows a message and stays open.
  void ApplyButtonClick(TObject* Sender);
  // Opens the import dialog owned by this dialog; this dialog stays open.
  void LoadButtonClick(TObject* Sender);
  // Replaces the current borehole's potential entries and resistivity logs with fixed
  // demonstration data. Without a potential object nothing at all is written.
  void MakeDummyButtonClick(TObject* Sender);
};

// Creates the dialog owned by owner (may be null), shows it modally and destroys it.
// Always true, whichever way the dialog was closed.
bool RunSettingDialog(TForm* owner);
