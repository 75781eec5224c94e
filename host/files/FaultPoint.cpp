/*
 * Holds one process-wide hook, created on first use, that FaultAt asks before each step that
 * changes the disk.
 */
#include "host/files/FaultPoint.h"

#include <cerrno>

namespace {

FaultHook& Hook() {
  static FaultHook hook;
  return hook;
}

}  // namespace

void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

bool FaultAt(const char* step) {
  if (!Hook()) return false;
  const int error = Hook()(step);
  if (error == 0) return false;
  errno = error;
  return true;
}
