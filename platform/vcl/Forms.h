#pragma once

#include <cstdint>

#include "platform/rtl/String.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UITypes.h"
#include "platform/vcl/Vclapi.h"

class QEventLoop;

// Where a form appears when it is shown.
enum TPosition { poDesigned, poScreenCenter, poOwnerFormCenter };

// A top-level window: a dialog when shown with ShowModal. Its bounds are those of the
// client area; a form owned by another windowed control stays above that control's
// window. REQUIRES: a QApplication exists.
class VCL_API TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  const String& GetCaption() const { return caption_; }
  void SetCaption(const String& caption);
  int32_t GetClientWidth() const { return GetWidth(); }
  int32_t GetClientHeight() const { return GetHeight(); }
  void SetClientWidth(int32_t width) { SetWidth(width); }
  void SetClientHeight(int32_t height) { SetHeight(height); }
  // poOwnerFormCenter falls back to the screen's centre when the owner is no visible
  // windowed control.
  TPosition GetPosition() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TColor GetColor() const { return color_; }
  void SetColor(TColor color);

  // Runs when the form becomes visible, before the user (or the handler) sees it.
  TNotifyEvent OnShow;

  // Shows the form and waits until it closes: until its ModalResult is set (by a
  // button with a modal result, Close or SetModalResult), or as the interaction handler
  // decides (Interaction.h). Returns the ModalResult; closing the window gives mrCancel.
  // The form is hidden afterwards, not destroyed. Throws EInvalidOperation when the form
  // is already visible.
  TModalResult ShowModal();
  bool IsModal() const { return modal_; }
  TModalResult GetModalResult() const { return modal_result_; }
  // A result other than mrNone ends the modal loop once the current event is handled.
  void SetModalResult(TModalResult result);

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Modal: ends the loop with mrCancel. Otherwise hides the form.
  void Close();
  // Activates the window and gives the focus back to its last focused control.
  void SetFocus() override;

 protected:
  void ApplyVisible() override;

 private:
  void PlaceWindow();

  String caption_;
  TPosition position_ = poDesigned;
  TColor color_ = clBtnFace;
  bool modal_ = false;
  TModalResult modal_result_ = mrNone;
  QEventLoop* loop_ = nullptr;
};

// The form that control sits on (the control itself if it is a form), or null.
VCL_API TForm* GetParentForm(TControl* control);
