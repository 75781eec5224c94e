/*
 * Answers the viewer's dialogs and message boxes in place of a person while its import runs. Run
 * makes this handler current for its scope and opens the settings dialog. ModalForm presses the
 * import button there, then fills the import dialog row by row. OpenDialog hands over the file
 * that FillImportDialog stored in pendingFile_ just before pressing the add button.
 */
#include "host/commands/UnattendedImport.h"

#include "host/addons/ViewerAddon.h"
#include "platform/vcl/AdvStringGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

template <class T>
T* Component(TForm& form, const char16_t* name) {
  // Returns null when the form has no component of that name, or when the component is of another
  // type.
  return dynamic_cast<T*>(form.FindComponent(name));
}

}  // namespace

UnattendedImport::UnattendedImport(std::vector<std::pair<String, String>> assignments)
    : assignments_(std::move(assignments)) {}

void UnattendedImport::Run(ViewerAddon& viewer) {
  TInteractionScope scope(this);
  viewer.show_setting(nullptr);
  // A show_setting that returns without the import dialog ever appearing is reported as a message.
  if (!importDialogSeen_) messages_.push_back(u"電気検層データの読み込み画面が開きませんでした");
}

TModalResult UnattendedImport::ModalForm(TForm& form) {
  if (form.GetName() == u"ResistraSettingDialog") {
    if (auto* load = Component<TButton>(form, u"LoadButton")) load->Click();
    return mrCancel;
  }
  if (form.GetName() == u"LoadRSDataDialog") {
    importDialogSeen_ = true;
    FillImportDialog(form);
    return mrCancel;  // only if "読み込み" did not close the dialog
  }
  return mrCancel;
}

void UnattendedImport::FillImportDialog(TForm& form) {
  auto* grid = Component<TAdvStringGrid>(form, u"BoringSheet");
  auto* add = Component<TButton>(form, u"AddDataButton");
  auto* apply = Component<TButton>(form, u"ApplyButton");
  if (grid == nullptr || add == nullptr || apply == nullptr) {
    messages_.push_back(u"電気検層データの読み込み画面の部品が見つかりません");
    return;
  }
  for (const auto& [name, file] : assignments_) {
    // The search starts below the fixed rows and compares column 1 with the borehole name; the
    // first match is taken.
    int32_t row = grid->GetFixedRows();
    while (row < grid->GetRowCount() && grid->GetCells(1, row) != name) ++row;
    if (row >= grid->GetRowCount()) {
      messages_.push_back(name + u"は読み込み画面にありません");
      continue;
    }
    grid->SetRow(row);
    // OpenDialog takes this file once and then clears it; a file dialog with nothing pending is
    // cancelled.
    pendingFile_ = file;
    add->Click();
  }
  apply->Click();
}

TModalResult UnattendedImport::Message(const String& text) {
  messages_.push_back(text);
  return mrOk;
}

TModalResult UnattendedImport::Confirm(const String& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  // Only a plain information box with just OK counts as a note; every other question is kept as a
  // message.
  if (type == mtInformation && buttons == mbOK) {
    notes_.push_back(text);
    return mrOk;
  }
  messages_.push_back(text);
  return mrNo;  // nothing is deleted without a person
}

TModalResult UnattendedImport::OpenDialog(TOpenDialog&, std::vector<String>& files) {
  if (pendingFile_.empty()) return mrCancel;
  files = {pendingFile_};
  pendingFile_.clear();
  return mrOk;
}
