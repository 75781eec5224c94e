/*
 * Implements top-level forms on a container widget whose show, resize, close and Escape callbacks
 * route back to the form. ShowModal marks the form modal, shows it and lets it settle. It then
 * asks the interaction handler, and only if the handler declines does it run a nested event loop
 * that SetModalResult quits. A Restore guard hides the form and clears the modal state on every
 * exit path. While the form is modal, Close and the window's close button become mrCancel.
 * PlaceWindow positions the window each time it is shown.
 */
#include "platform/vcl/Forms.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include "platform/vcl/EventGuard.h"
#include "platform/vcl/Interaction.h"
#include "platform/vcl/Qtbridge.h"
#include "platform/vcl/Widgets.h"

namespace {

// A form owned by a windowed control is a dialog above that control's window.
ContainerWidget* NewFormWidget(TComponent* owner) {
  auto* control = dynamic_cast<TWinControl*>(owner);
  // The owner's top-level window is used as the parent, so the dialog stays above that whole
  // window and not just the owning control.
  QWidget* parent = control != nullptr ? control->GetWidget()->window() : nullptr;
  return new ContainerWidget(parent, parent != nullptr ? Qt::Dialog : Qt::Window);
}

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner, NewFormWidget(owner), false) {
  auto* widget = static_cast<ContainerWidget*>(GetWidget());
  widget->on_show = [this] { RunEvent(OnShow, this); };
  widget->on_resize = [this] {
    // The stored bounds are taken from the widget first, so Realign lays the children out at the
    // new size.
    SyncSizeFromWidget();
    Realign();
  };
  widget->on_close = [this] {
    // While modal, closing the window only sets mrCancel. ShowModal's guard then hides the form.
    if (!modal_) return true;
    SetModalResult(mrCancel);
    return false;
  };
  // As on the platform's dialogs, Esc cancels a modal form.
  widget->on_escape = [this] {
    if (!modal_) return false;
    SetModalResult(mrCancel);
    return true;
  };
  // Forms start hidden; Show or ShowModal makes them visible.
  SetVisible(false);
  SetColor(color_);
}

TForm::~TForm() {
  auto* widget = static_cast<ContainerWidget*>(GetWidget());
  widget->on_show = nullptr;
  widget->on_resize = nullptr;
  widget->on_close = nullptr;
  widget->on_escape = nullptr;
}

void TForm::SetCaption(const String& caption) {
  caption_ = caption;
  GetWidget()->setWindowTitle(ToQ(caption));
}

void TForm::SetColor(TColor color) {
  color_ = color;
  QPalette palette = GetWidget()->palette();
  palette.setColor(QPalette::Window, ColorToQColor(color, QGuiApplication::palette()));
  GetWidget()->setPalette(palette);
  GetWidget()->setAutoFillBackground(true);
}

void TForm::ApplyVisible() {
  if (GetVisible()) {
    PlaceWindow();
    GetWidget()->show();
  } else {
    GetWidget()->hide();
  }
}

void TForm::PlaceWindow() {
  QWidget* widget = GetWidget();
  if (position_ == poDesigned) {
    widget->move(GetLeft(), GetTop());
    return;
  }
  QRect area;
  auto* owner = dynamic_cast<TWinControl*>(GetOwner());
  if (position_ == poOwnerFormCenter && owner != nullptr && owner->GetWidget()->window()->isVisible())
    area = owner->GetWidget()->window()->frameGeometry();
  else if (QScreen* screen = widget->screen())
    area = screen->availableGeometry();
  const QRect frame = widget->frameGeometry();
  // Centres the outer frame, title bar included, within the chosen area.
  widget->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

TModalResult TForm::ShowModal() {
  if (GetVisible() || modal_)
    throw EInvalidOperation(u"表示中のウィンドウをモーダルにすることはできません");
  // Cleared first so a result left over from an earlier showing cannot end this one at once.
  modal_result_ = mrNone;
  modal_ = true;
  // Whatever happens (a handler may throw), the form ends hidden and not modal.
  struct Restore {
    TForm* form;
    ~Restore() {
      form->loop_ = nullptr;
      form->modal_ = false;
      form->SetVisible(false);
      form->GetWidget()->setWindowModality(Qt::NonModal);
    }
  } restore{this};

  GetWidget()->setWindowModality(Qt::ApplicationModal);
  SetVisible(true);  // OnShow runs here
  if (GetWidget()->focusWidget() == nullptr)
    if (TWinControl* first = FirstTabStop()) first->SetFocus();
  // Let the window become active and settle, as the user would find it.
  GetWidget()->activateWindow();
  // Show and activation events are handled here without user input. If OnShow has already set a
  // result, the next line returns it and the handler is never asked.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (modal_result_ != mrNone) return modal_result_;

  TModalResult answer = mrNone;
  if (TInteractionHandler* handler = GetInteractionHandler()) answer = handler->ModalForm(*this);
  // A handler that clicked a closing button has set modal_result_, and that result wins over the
  // handler's own answer.
  if (modal_result_ != mrNone) return modal_result_;
  if (answer != mrNone) {
    modal_result_ = answer;
    return modal_result_;
  }
  // Reached only when there is no handler or the handler declined. SetModalResult quits this loop.
  QEventLoop loop;
  loop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
  return modal_result_;
}

void TForm::SetModalResult(TModalResult result) {
  modal_result_ = result;
  // Only a result other than mrNone quits, and only while the loop is running. Before the loop
  // exists, the value is just stored and read by ShowModal's checks.
  if (result != mrNone && loop_ != nullptr) loop_->quit();
}

void TForm::Close() {
  if (modal_)
    SetModalResult(mrCancel);
  else
    SetVisible(false);
}

void TForm::SetFocus() {
  QWidget* widget = GetWidget();
  widget->activateWindow();
  // Focus returns to the widget that last had it. Only a window that was never focused sends it to
  // the first tab stop.
  if (QWidget* last = widget->focusWidget())
    last->setFocus(Qt::OtherFocusReason);
  else if (TWinControl* first = FirstTabStop())
    first->SetFocus();
}

TForm* GetParentForm(TControl* control) {
  // Walks up the parent chain, so a control nested in panels still finds its form.
  while (control != nullptr) {
    if (auto* form = dynamic_cast<TForm*>(control)) return form;
    control = control->GetParent();
  }
  return nullptr;
}
