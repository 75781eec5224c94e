#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/rtl/String.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/UITypes.h"
#include "platform/vcl/Vclapi.h"

// Message boxes and the open-file dialog. Each first asks the interaction handler
// (Interaction.h); only when it declines does a real window wait for the user.

// A plain message box with an OK button.
VCL_API void ShowMessage(const String& text);

// A message box of the given type with the given buttons (mbYes | mbNo, ...; none means
// OK alone). Returns the result of the button pressed: mrYes, mrNo, mrOk or mrCancel.
// help_context is accepted for the platform's sake and not used.
VCL_API TModalResult MessageDlg(const String& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                int32_t help_context);

// The text to show for an exception: Message() of a run-time library exception, what()
// of any other standard exception, a fixed sentence for anything else.
VCL_API String ExceptionMessage(std::exception_ptr error);

// Shows ExceptionMessage(error) in a message box with OK (as Message to a handler).
// Never throws; if even the box fails, the text goes to the standard error.
VCL_API void ShowException(std::exception_ptr error) noexcept;

// Options of the open-file dialog, combined with |.
enum TOpenOption : uint32_t {
  ofHideReadOnly = 1u << 0,      // no read-only check box (there never is one here)
  ofAllowMultiSelect = 1u << 1,  // more than one file may be chosen
  ofPathMustExist = 1u << 2,     // the folder typed must exist
  ofFileMustExist = 1u << 3,     // the file typed must exist
  ofEnableSizing = 1u << 4,      // the dialog can be resized
};
using TOpenOptions = uint32_t;

// The open-file dialog.
class VCL_API TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner);
  ~TOpenDialog() override;

  const String& GetTitle() const { return title_; }
  void SetTitle(const String& title) { title_ = title; }
  // Pairs of description and pattern, all separated by '|':
  // "Text (*.txt)|*.txt|All (*.*)|*.*". A pattern may list several, separated by ';'.
  const String& GetFilter() const { return filter_; }
  void SetFilter(const String& filter) { filter_ = filter; }
  // 1-based index of the pair selected first. Unless set, the pair last chosen in this
  // session in a dialog with the same filter, else 1.
  int32_t GetFilterIndex() const { return filter_index_; }
  void SetFilterIndex(int32_t index) {
    filter_index_ = index;
    filter_index_set_ = true;
  }
  // Extension (without the dot) added to a typed name that has none.
  const String& GetDefaultExt() const { return default_ext_; }
  void SetDefaultExt(const String& ext) { default_ext_ = ext; }
  TOpenOptions GetOptions() const { return options_; }
  void SetOptions(TOpenOptions options) { options_ = options; }
  const String& GetInitialDir() const { return initial_dir_; }
  void SetInitialDir(const String& dir) { initial_dir_ = dir; }
  // The folder every dialog without an InitialDir starts in, for the program (the host
  // sets its open project's); empty: where Qt's file dialog last was.
  static void SetDefaultDir(const String& dir);
  // The first chosen file; before Execute, the name proposed.
  const String& GetFileName() const { return file_name_; }
  void SetFileName(const String& name) { file_name_ = name; }
  // The chosen files' full paths, in the order the dialog lists them whatever order they
  // were picked in: by name, case ignored, with the collation of the user's locale (which
  // compares digit runs as numbers where the locale supports it).
  const std::vector<String>& GetFiles() const { return files_; }

  // Runs the dialog; true when files were chosen. On cancel FileName and Files stay.
  bool Execute();

  // Splits a filter into (description, patterns) pairs; patterns separated by ';'.
  static std::vector<std::pair<String, String>> ParseFilter(const String& filter);

 private:
  void Accept(std::vector<String> files);

  String title_;
  String filter_;
  int32_t filter_index_ = 1;
  bool filter_index_set_ = false;
  String default_ext_;
  TOpenOptions options_ = ofHideReadOnly | ofEnableSizing;
  String initial_dir_;
  String file_name_;
  std::vector<String> files_;
};
