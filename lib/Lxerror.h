#pragma once

#include <vector>

#include "lib/Layer.h"
#include "platform/rtl/String.h"

struct TLxErrorInfo {
  String Message;
  String Info1;
  String Info2;
};

// Appends an entry to this module's error log and returns false, so that a failing
// check and its report are one statement.
bool AddError(const String& message, const String& info1, const String& info2);

// The module's error log, oldest entry first; for diagnostics and tests only.
const std::vector<TLxErrorInfo>& ErrorLog();
