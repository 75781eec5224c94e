/*
 * Runs a notify handler, showing any exception it throws in a message box instead.
 */
#include "platform/vcl/EventGuard.h"

#include <exception>

#include "platform/vcl/Dialogs.h"

void RunEvent(const TNotifyEvent& event, TObject* sender) noexcept {
  if (!event) return;
  try {
    event(sender);
  } catch (...) {
    ShowException(std::current_exception());
  }
}
