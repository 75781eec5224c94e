/*
 * Wraps Qt widgets as a push button, a label, a check box and a single-line edit. Each control
 * hands its widget to the base class and gets it back through a static_cast accessor such as
 * Button() or Edit(). Qt's click signals run OnClick through RunEvent. A label with AutoSize on
 * takes the widget's sizeHint whenever its caption or font changes, and a font change reaches it
 * through the LabelWidget callback.
 */
#include "platform/vcl/StdCtrls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "platform/vcl/EventGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Qtbridge.h"
#include "platform/vcl/Widgets.h"

namespace {

// The vertical part is always centred; taLeftJustify and any value not listed fall through to left
// alignment.
Qt::Alignment ToQtAlignment(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent* owner) : TWinControl(owner, new QPushButton, true) {
  SetBounds(0, 0, 75, 25);
  QObject::connect(Button(), &QPushButton::clicked, [this] {
    // The result goes to the form before OnClick runs, so OnClick sees it already set; with no
    // parent form only OnClick runs.
    if (modal_result_ != mrNone)
      if (TForm* form = GetParentForm(this)) form->SetModalResult(modal_result_);
    RunEvent(OnClick, this);
  });
}

TButton::~TButton() = default;

QPushButton* TButton::Button() const { return static_cast<QPushButton*>(GetWidget()); }
String TButton::GetCaption() const { return FromQ(Button()->text()); }
void TButton::SetCaption(const String& caption) { Button()->setText(ToQ(caption)); }
void TButton::Click() { Button()->click(); }

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* owner) : TControl(owner, new LabelWidget) {
  Label()->setTextFormat(Qt::PlainText);
  Label()->setAlignment(ToQtAlignment(alignment_));
  // A font set later on a parent resizes the label through this callback.
  static_cast<LabelWidget*>(Label())->on_font_change = [this] { AdjustSize(); };
  AdjustSize();
}

// A font change that reaches the widget after this point no longer calls AdjustSize on a TLabel
// that is being destroyed.
TLabel::~TLabel() { static_cast<LabelWidget*>(Label())->on_font_change = nullptr; }

QLabel* TLabel::Label() const { return static_cast<QLabel*>(GetWidget()); }

void TLabel::SetCaption(const String& caption) {
  caption_ = caption;
  Label()->setText(ToQ(caption));
  AdjustSize();
}

void TLabel::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Label()->setAlignment(ToQtAlignment(alignment));
}

void TLabel::AdjustSize() {
  // With AutoSize off, the size stays as set; otherwise only the width and height change, and left
  // and top are kept.
  if (!auto_size_) return;
  const QSize size = Label()->sizeHint();
  SetBounds(GetLeft(), GetTop(), size.width(), size.height());
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner, new QCheckBox, true) {
  SetBounds(0, 0, 97, 17);
  // This listens to clicked, not toggled, so SetChecked changes the mark without running OnClick.
  QObject::connect(Box(), &QCheckBox::clicked, [this] { RunEvent(OnClick, this); });
}

TCheckBox::~TCheckBox() = default;

QCheckBox* TCheckBox::Box() const { return static_cast<QCheckBox*>(GetWidget()); }
String TCheckBox::GetCaption() const { return FromQ(Box()->text()); }
void TCheckBox::SetCaption(const String& caption) { Box()->setText(ToQ(caption)); }
bool TCheckBox::GetChecked() const { return Box()->isChecked(); }
void TCheckBox::SetChecked(bool checked) { Box()->setChecked(checked); }
void TCheckBox::Click() { Box()->click(); }

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner, new QLineEdit, true) {
  SetBounds(0, 0, 121, 21);
  Edit()->setAlignment(ToQtAlignment(alignment_));
}

TEdit::~TEdit() = default;

QLineEdit* TEdit::Edit() const { return static_cast<QLineEdit*>(GetWidget()); }
String TEdit::GetText() const { return FromQ(Edit()->text()); }
void TEdit::SetText(const String& text) { Edit()->setText(ToQ(text)); }

void TEdit::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Edit()->setAlignment(ToQtAlignment(alignment));
}

void TEdit::SetNumbersOnly(bool numbers_only) {
  numbers_only_ = numbers_only;
  // The old validator is deleted only after the new one is set; "[0-9]*" still accepts an empty
  // text, and null turns filtering off.
  const QValidator* old = Edit()->validator();
  Edit()->setValidator(numbers_only ? new QRegularExpressionValidator(
                                          QRegularExpression(QStringLiteral("[0-9]*")), Edit())
                                    : nullptr);
  delete old;
}

