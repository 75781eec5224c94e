/*
 * Bounds a QUndoStack of DataChange steps by count and by what the steps to undo take in memory. A
 * failed undo or redo clears every step, and the failure is read from the command just run.
 */
#include "host/projectfile/DataHistory.h"

DataHistory::DataHistory() { setUndoLimit(kSteps); }

void DataHistory::Add(std::unique_ptr<DataChange> change) {
  if (Bytes() + change->Bytes() > kBytes) clear();
  push(change.release());
}

std::string DataHistory::UndoStep() {
  if (!canUndo()) return {};
  undo();
  return FailureOf(index());
}

std::string DataHistory::RedoStep() {
  if (!canRedo()) return {};
  redo();
  // After redo the index has moved past the command redone, so it is one below; after undo the
  // index is the undone command itself.
  return FailureOf(index() - 1);
}

size_t DataHistory::Bytes() const {
  size_t bytes = 0;
  for (int i = 0; i < index(); ++i) {
    if (const auto* change = dynamic_cast<const DataChange*>(command(i))) bytes += change->Bytes();
  }
  return bytes;
}

std::string DataHistory::FailureOf(int index) {
  const auto* change = dynamic_cast<const DataChange*>(command(index));
  if (change == nullptr || change->Failure().empty()) return {};
  std::string failure = change->Failure();
  clear();
  return failure;
}
