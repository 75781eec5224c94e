#pragma once

#include <exception>
#include <string>

#include "host/addons/Room.h"

// Whatever an add-on raised, as one line for the user: the message of a run-time library
// or standard exception, or a fixed text for the in-house library's boolean and for
// anything else.
std::string ExceptionText(const std::exception_ptr& raised);
