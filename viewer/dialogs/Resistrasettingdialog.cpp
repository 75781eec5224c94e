/*
 * Builds the settings dialog's controls in code and connects its buttons. Ok checks the typed
 * maximum, then writes it and the scale check mark into the record from GetSettingData. Load hands
 * over to the import dialog. The hidden dummy button overwrites the current borehole's potential
 * entries and resistivity logs with the fixed tables below. FormShow copies the record back into
 * the controls each time the form appears, and only Ok writes to it, so closing any other way
 * changes no setting.
 */
#include "viewer/dialogs/Resistrasettingdialog.h"

#include <memory>

#include "platform/rtl/IntConvert.h"
#include "platform/vcl/Dialogs.h"
#include "viewer/Resistrasettingdata.h"
#include "viewer/Viewerdata.h"
#include "viewer/dialogs/Loadrsdatadialog.h"
#include "viewer/dialogs/Formdesign.h"

namespace {

// Places a button directly on the form; the caption and bounds are set after creation.
TButton* NewButton(TForm* form, const char16_t* name, const char16_t* caption, int32_t left, int32_t top,
                   int32_t width, int32_t height) {
  TButton* button = NewControl<TButton>(form, form, name);
  button->SetCaption(caption);
  button->SetBounds(left, top, width, height);
  return button;
}

// Takes the parent apart from the form, so that labels can sit inside the panel; only the position
// is set, not the size.
TLabel* NewLabel(TForm* form, TWinControl* parent, const char16_t* name, const char16_t* caption, int32_t left,
                 int32_t top) {
  TLabel* label = NewControl<TLabel>(form, parent, name);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  return label;
}

// Demonstration data: depths in metres, potentials in mV, resistivities in Ω-m.
struct TDummyPotential {
  double Depth;
  int32_t Value;
};
// Eight potential entries at depths from 1.0 to 9.0, with values between -25 and 20.
constexpr TDummyPotential kDummyPotentials[] = {{1.0, -5}, {2.0, 5},  {3.0, -15}, {4.5, -5},
                                                {6.0, 20}, {7.0, 11}, {8.0, -2},  {9.0, -25}};

struct TDummyReading {
  double Depth;
  double Resistivity;
};
struct TDummyLog {
  const char16_t* Name;
  // Fixed at eight readings: a longer initializer does not compile, and a shorter one would fill
  // the rest with readings of depth 0.0 and resistivity 0.0.
  TDummyReading Readings[8];
};
// The second log's depths (1.1, 2.2, 6.2, …) differ from the first log's, so the two logs do not
// share every depth.
constexpr TDummyLog kDummyLogs[] = {
    {u"ショート",
     {{1.0, 100.0}, {2.0, 200.0}, {3.0, 500.0}, {4.5, 600.0}, {6.0, 300.0}, {7.0, 100.0}, {8.0, 200.0}, {9.0, 100.0}}},
    {u"ロング",
     {{1.1, 80.0}, {2.2, 250.0}, {3.0, 540.0}, {4.5, 320.0}, {6.2, 480.0}, {7.0, 150.0}, {8.3, 250.0}, {9.1, 120.0}}},
};

}  // namespace

TResistraSettingDialog::TResistraSettingDialog(TComponent* owner) : TForm(owner) {
  DesignDialog(*this, u"ResistraSettingDialog", u"電気検層-設定画面", 380, 167);
  OnShow = [this](TObject* sender) { FormShow(sender); };

  LoadButton = NewButton(this, u"LoadButton", u"電気検層結果の取り込み", 6, 120, 161, 33);
  LoadButton->OnClick = [this](TObject* sender) { LoadButtonClick(sender); };

  MakeDummyButton = NewButton(this, u"MakeDummyButton", u"ダミーデータ作成", 6, 159, 161, 33);
  // Nothing in this file makes the button visible, so its handler runs only if other code shows
  // the button.
  MakeDummyButton->SetVisible(false);
  MakeDummyButton->OnClick = [this](TObject* sender) { MakeDummyButtonClick(sender); };

  ResistraSettringPanel = NewControl<TPanel>(this, this, u"ResistraSettringPanel");
  ResistraSettringPanel->SetBounds(0, 0, 380, 105);
  // alTop stretches the panel across the form's width and keeps it at the top above the buttons.
  ResistraSettringPanel->SetAlign(alTop);
  ResistraSettringPanel->SetBevelOuter(bvNone);
  ResistraSettringPanel->SetBevelKind(bkTile);
  ResistraSettringPanel->SetBevelEdges(beBottom);

  ResistraDataLabel = NewLabel(this, ResistraSettringPanel, u"ResistraDataLabel", u"見かけ比抵抗の設定", 8, 16);

  LogViewCheck = NewControl<TCheckBox>(this, ResistraSettringPanel, u"LogViewCheck");
  LogViewCheck->SetBounds(22, 35, 203, 17);
  LogViewCheck->SetCaption(u"比抵抗値を対数表示(&L)");
  // This default and the "100" below are overwritten by FormShow before the user sees them.
  LogViewCheck->SetChecked(true);

  MaxResistivityEdit = NewControl<TEdit>(this, ResistraSettringPanel, u"MaxResistivityEdit");
  MaxResistivityEdit->SetBounds(111, 69, 58, 21);
  MaxResistivityEdit->SetAlignment(taRightJustify);
  MaxResistivityEdit->SetNumbersOnly(true);
  MaxResistivityEdit->SetText(u"100");

  MaxResistivityLabel = NewLabel(this, ResistraSettringPanel, u"MaxResistivityLabel", u"比抵抗最大値:", 24, 72);
  MaxResistivityUnitLabel = NewLabel(this, ResistraSettringPanel, u"MaxResistivityUnitLabel", u"Ω-m", 175, 72);

  ApplyButton = NewButton(this, u"ApplyButton", u"Ok", 200, 120, 75, 33);
  ApplyButton->OnClick = [this](TObject* sender) { ApplyButtonClick(sender); };

  CancelButton = NewButton(this, u"CancelButton", u"キャンセル", 297, 120, 75, 33);
  // Has no click handler: the modal result alone ends ShowModal, and no setting is written.
  CancelButton->SetModalResult(mrCancel);

  // Tab orders once every control has its parent, lowest first, so none is clamped.
  ResistraSettringPanel->SetTabOrder(0);
  LoadButton->SetTabOrder(1);
  MakeDummyButton->SetTabOrder(2);
  ApplyButton->SetTabOrder(3);
  CancelButton->SetTabOrder(4);
  // These two orders count among the panel's children, so their 0 and 1 do not clash with the
  // form-level orders above.
  LogViewCheck->SetTabOrder(0);
  MaxResistivityEdit->SetTabOrder(1);
}

TResistraSettingDialog::~TResistraSettingDialog() = default;

void TResistraSettingDialog::FormShow(TObject* /*Sender*/) {
  const TResistraSettingData* settings = GetSettingData();
  LogViewCheck->SetChecked(settings->ShowLog);
  MaxResistivityEdit->SetText(IntToStr(settings->MaxResistivity));
}

void TResistraSettingDialog::ApplyButtonClick(TObject* /*Sender*/) {
  // Digits-only typing still leaves an empty box or a number beyond int32 possible;
  // whatever is not an int32 counts as 0.
  const int32_t max = StrToIntDef(MaxResistivityEdit->GetText(), 0);
  if (max <= 0) {
    ShowMessage(u"比抵抗最大値が0以下です");
    return;
  }
  TResistraSettingData* settings = GetSettingData();
  settings->ShowLog = LogViewCheck->GetChecked();
  settings->MaxResistivity = max;
  // Both fields are stored before the dialog closes; an earlier return leaves the record
  // untouched, so this handler never stores a maximum of 0 or less.
  SetModalResult(mrOk);
}

void TResistraSettingDialog::LoadButtonClick(TObject* /*Sender*/) {
  // Whatever the import did, this dialog stays open.
  RunLoadDataDialog(this);
}

void TResistraSettingDialog::MakeDummyButtonClick(TObject* /*Sender*/) {
  TBoringLogData* borehole = GetCurrentData();
  TNaturalEvLogData* potentials = GetNaturalEvLogData(borehole);
  if (potentials == nullptr) return;
  // Cleared first, so repeated clicks replace the entries instead of adding a second copy.
  potentials->Datas.clear();
  for (const TDummyPotential& dummy : kDummyPotentials) {
    TDepthIntObject entry;
    entry.Depth.SetFloat(dummy.Depth);
    entry.Value = dummy.Value;
    potentials->Datas.push_back(entry);
  }

  TResistraDatas* resistivities = GetResistraDatas(borehole);
  // Returning here keeps the potential entries already written above.
  if (resistivities == nullptr) return;
  resistivities->Logs.clear();
  for (const TDummyLog& dummy : kDummyLogs) {
    TResistraData log;
    log.Name = dummy.Name;
    for (const TDummyReading& reading : dummy.Readings) {
      TResistraLog entry;
      entry.Depth.SetFloat(reading.Depth);
      entry.Resistivity.SetFloat(reading.Resistivity);
      log.Datas.push_back(entry);
    }
    resistivities->Logs.push_back(log);
  }
}

bool RunSettingDialog(TForm* owner) {
  // Freed however the modal run ends, also when something in it raises.
  auto dialog = std::make_unique<TResistraSettingDialog>(owner);
  dialog->ShowModal();
  return true;
}
