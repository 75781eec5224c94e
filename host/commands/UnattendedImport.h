#pragma once

#include <utility>
#include <vector>

#include "host/commands/Room.h"
#include "platform/rtl/String.h"
#include "platform/vcl/Interaction.h"

class ViewerAddon;

// Runs the viewer's own import path without a person: its settings dialog, the import
// button there, and in the import dialog, per assignment, the borehole's row, the add
// button with the file, and finally "読み込み". Every message box the viewer shows is
// collected. The settings dialog is left with Cancel, so the settings stay as they were.
class UnattendedImport : public TInteractionHandler {
 public:
  // assignments: (borehole name, full path of its CSV or LAS file), in order.
  explicit UnattendedImport(std::vector<std::pair<String, String>> assignments);

  // Runs the import through the viewer's show_setting. Raises what the viewer raises.
  void Run(ViewerAddon& viewer);

  // The texts of the message boxes shown, in order.
  const std::vector<String>& Messages() const { return messages_; }
  // The texts of the information boxes shown (what a file held that was left out, the
  // file read all the same), in order.
  const std::vector<String>& Notes() const { return notes_; }

  TModalResult ModalForm(TForm& form) override;
  TModalResult Message(const String& text) override;
  TModalResult Confirm(const String& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  TModalResult OpenDialog(TOpenDialog& dialog, std::vector<String>& files) override;

 private:
  void FillImportDialog(TForm& form);

  std::vector<std::pair<String, String>> assignments_;
  std::vector<String> messages_;
  std::vector<String> notes_;
  String pendingFile_;
  bool importDialogSeen_ = false;
};
