#pragma once

#include <QUndoStack>
#include <cstddef>
#include <memory>
#include <string>

#include "host/projectfile/DataChange.h"
#include "host/projectfile/Room.h"

// The changes to the project's data that can be undone and redone, newest last. Bounded:
// at most kSteps steps, and a step that would take the steps to undo past kBytes forgets
// those before it (the newest step is always kept, however large).
class DataHistory : public QUndoStack {
 public:
  static constexpr int kSteps = 100;
  static constexpr size_t kBytes = size_t{256} << 20;

  DataHistory();

  // Takes a finished change as the step to undo; the steps to redo are dropped.
  void Add(std::unique_ptr<DataChange> change);
  // Undoes or redoes one step. On failure answers what went wrong and forgets every
  // step, as the data no longer match them; empty when it worked.
  std::string UndoStep();
  std::string RedoStep();
  // About what the steps to undo take in memory.
  size_t Bytes() const;

 private:
  std::string FailureOf(int index);
};
