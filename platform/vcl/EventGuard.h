#pragma once

// Internal: runs an event handler so that nothing it raises reaches Qt's event loop.

#include "platform/vcl/Classes.h"

// Calls event(sender) if set; an exception that escapes is shown to the user.
void RunEvent(const TNotifyEvent& event, TObject* sender) noexcept;
