/*
 * Holds the single process-wide handler pointer. Every base-class method returns mrNone, so a
 * derived handler declines whatever it does not override.
 */
#include "platform/vcl/Interaction.h"

namespace {
TInteractionHandler* current_handler = nullptr;
}  // namespace

TInteractionHandler::~TInteractionHandler() = default;
TModalResult TInteractionHandler::ModalForm(TForm&) { return mrNone; }
TModalResult TInteractionHandler::Message(const String&) { return mrNone; }
TModalResult TInteractionHandler::Confirm(const String&, TMsgDlgType, TMsgDlgButtons) { return mrNone; }
TModalResult TInteractionHandler::OpenDialog(TOpenDialog&, std::vector<String>&) { return mrNone; }

TInteractionHandler* SetInteractionHandler(TInteractionHandler* handler) {
  TInteractionHandler* previous = current_handler;
  // Returning the previous handler lets scopes nest and restore it.
  current_handler = handler;
  return previous;
}

TInteractionHandler* GetInteractionHandler() { return current_handler; }
