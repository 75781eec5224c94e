#pragma once

// What the UI stand-in's tests share: a QApplication for the whole run, and a handler
// that answers every window from a script and records what it saw, in order.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/String.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Interaction.h"

class ScriptedHandler : public TInteractionHandler {
 public:
  // Each answers one kind of window; an unset one answers mrCancel (forms, open dialog),
  // mrOk (messages) or mrNo (confirmations), so no test ever waits for a person.
  std::function<TModalResult(TForm&)> on_form;
  std::function<TModalResult(const String&, TMsgDlgType, TMsgDlgButtons)> on_confirm;
  std::function<TModalResult(TOpenDialog&, std::vector<String>&)> on_open;

  // "form:<Name>", "message:<text>", "confirm:<text>", "open:<title>" in UTF-8.
  std::vector<std::string> log;

  TModalResult ModalForm(TForm& form) override;
  TModalResult Message(const String& text) override;
  TModalResult Confirm(const String& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  TModalResult OpenDialog(TOpenDialog& dialog, std::vector<String>& files) override;
};

class QPoint;
class QWidget;
class TAdvStringGrid;

// The widget that receives the mouse at a point of the grid's widget (its table, a
// header or the corner), and the point in that widget's coordinates.
std::pair<QWidget*, QPoint> GridMouseTarget(const TAdvStringGrid& grid, const QPoint& at);

// Clicks the middle of a cell of the grid, as the user does.
void ClickCell(const TAdvStringGrid& grid, int32_t col, int32_t row);

// The component of form named name, as T; fails the test (and throws) when missing.
template <class T>
T& Find(TForm& form, const String& name) {
  auto* found = dynamic_cast<T*>(form.FindComponent(name));
  if (found == nullptr) throw std::logic_error("no component " + ToUtf8(name));
  return *found;
}
