/*
 * Keeps an append-only error log private to this file and hands out read-only access to it.
 */
#include "lib/Lxerror.h"

namespace {
std::vector<TLxErrorInfo> errorLog;
}

bool AddError(const String& message, const String& info1, const String& info2) {
  errorLog.push_back(TLxErrorInfo{message, info1, info2});
  // Always false, so a failing check can end with return AddError(...).
  return false;
}

const std::vector<TLxErrorInfo>& ErrorLog() { return errorLog; }
