#pragma once

#include <cstdint>

#include "platform/rtl/String.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UITypes.h"
#include "platform/vcl/Vclapi.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A push button. A click first hands a ModalResult other than mrNone to the parent
// form (which closes once the click is handled), then runs OnClick.
class VCL_API TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  ~TButton() override;

  String GetCaption() const;
  // '&' marks the access key; "&&" is a literal '&'.
  void SetCaption(const String& caption);
  TModalResult GetModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult result) { modal_result_ = result; }

  TNotifyEvent OnClick;
  // Clicks the real button, as the user would (nothing happens while it is disabled).
  void Click();

 private:
  QPushButton* Button() const;
  TModalResult modal_result_ = mrNone;
};

// A line of text. With AutoSize (the default) its size follows the text and the font.
class VCL_API TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);
  ~TLabel() override;

  const String& GetCaption() const { return caption_; }
  void SetCaption(const String& caption);
  bool GetAutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

 private:
  QLabel* Label() const;
  void AdjustSize();

  String caption_;
  bool auto_size_ = true;
  TAlignment alignment_ = taLeftJustify;
};

// A check box with its caption.
class VCL_API TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  ~TCheckBox() override;

  String GetCaption() const;
  // '&' marks the access key.
  void SetCaption(const String& caption);
  bool GetChecked() const;
  // Changes the mark without running OnClick.
  void SetChecked(bool checked);

  // Runs after the user (or Click) toggled the mark.
  TNotifyEvent OnClick;
  // Clicks the real check box: toggles the mark, then runs OnClick.
  void Click();

 private:
  QCheckBox* Box() const;
};

// A single-line text edit.
class VCL_API TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  ~TEdit() override;

  String GetText() const;
  // Sets the text as given; NumbersOnly filters only what the user types or pastes.
  void SetText(const String& text);
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  // Only the digits 0 to 9 can be typed or pasted.
  bool GetNumbersOnly() const { return numbers_only_; }
  void SetNumbersOnly(bool numbers_only);

 private:
  QLineEdit* Edit() const;

  TAlignment alignment_ = taLeftJustify;
  bool numbers_only_ = false;
};
