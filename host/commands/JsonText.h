#pragma once

#include <string>
#include <string_view>

#include "host/commands/Room.h"

// Appends text to json as a JSON string, quoted, in UTF-8 and escaped as Qt's
// QJsonDocument writes it, so that output written as it is walked reads as Qt's did:
// '"', '\' and the control characters escaped (\b, \f, \n, \r, \t, otherwise \u00XX in
// lower-case hexadecimal), a surrogate without its pair as \uXXXX, all else as it is.
void AppendJsonString(std::string& json, std::u16string_view text);
