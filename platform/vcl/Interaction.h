#pragma once

#include <vector>

#include "platform/rtl/String.h"
#include "platform/vcl/UITypes.h"
#include "platform/vcl/Vclapi.h"

class TForm;
class TOpenDialog;

// The interaction hook: one handler that stands in for the user, for tests and for the
// host's unattended runs. Without a handler every window is shown and waits for a person.
//
// Contract:
// - The stand-in calls the handler on the UI thread when a window that waits for the user
//   starts: a modal form, a plain message box, a message box with buttons, the open-file
//   dialog. Every call answers with a TModalResult; mrNone declines, and the stand-in then
//   shows the real window and waits for the user as if there were no handler.
// - ModalForm: called once per ShowModal, when the form is visible and its OnShow has run.
//   The handler reads the form (GetName, GetCaption, FindComponent) and acts on it through
//   the controls' own operations (TButton::Click, TEdit::SetText, TCheckBox::SetChecked,
//   ...), which go through the real widgets. A clicked button's handler may open further
//   modal forms and boxes; they reach this handler again, nested inside the call.
//   Once ModalForm returns an answer other than mrNone, the form's modal loop ends at once:
//   with the ModalResult the form set for itself (a button's modal result, Close, ...), or,
//   if the form is still open (say its OK handler refused to close and showed a message
//   instead), with the handler's answer. The handler is never asked twice about one
//   showing, so a form that will not close cannot make it loop, and nothing waits for a
//   user who is not there.
// - Message: a plain message box with OK (ShowMessage, and the message of an exception that
//   escaped an event handler). Answer mrOk.
// - Confirm: a message box with the buttons given (MessageDlg). Answer the result of one
//   of them (mbYes: mrYes, mbNo: mrNo, mbOK: mrOk, mbCancel: mrCancel); MessageDlg raises
//   EInvalidOperation for an answer that no offered button gives.
// - OpenDialog: TOpenDialog::Execute. Read its title, filter and options; answer mrOk with
//   the full paths of the chosen files in files, or mrCancel. Execute then treats them as
//   the dialog's own selection (see TOpenDialog::GetFiles).
// - An exception thrown by the handler leaves the call that started the window (ShowModal,
//   ShowMessage, MessageDlg, Execute) as if that call had raised it; a form is hidden and
//   is no longer modal.
class VCL_API TInteractionHandler {
 public:
  virtual ~TInteractionHandler();
  virtual TModalResult ModalForm(TForm& form);
  virtual TModalResult Message(const String& text);
  virtual TModalResult Confirm(const String& text, TMsgDlgType type, TMsgDlgButtons buttons);
  virtual TModalResult OpenDialog(TOpenDialog& dialog, std::vector<String>& files);
};

// Installs handler (null clears) and returns the one it replaces. The stand-in does not
// own the handler.
VCL_API TInteractionHandler* SetInteractionHandler(TInteractionHandler* handler);
VCL_API TInteractionHandler* GetInteractionHandler();

// Installs a handler for the lifetime of the scope, then puts the previous one back.
class TInteractionScope {
 public:
  explicit TInteractionScope(TInteractionHandler* handler)
      : previous_(SetInteractionHandler(handler)) {}
  ~TInteractionScope() { SetInteractionHandler(previous_); }
  TInteractionScope(const TInteractionScope&) = delete;
  TInteractionScope& operator=(const TInteractionScope&) = delete;

 private:
  TInteractionHandler* previous_;
};
