#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/addons/DataAddon.h"
#include "host/projectfile/Project.h"
#include "host/projectfile/Room.h"

class TBasicAdditionalData;
class TLxXmlNode;

// One step of undo for what the add-ons' dialogs do to the boreholes' data, and of redo
// after it. Before a dialog it keeps what build writes for every object; after it, only
// the element trees of the objects whose content changed stay, and undo gives each of
// them back through the data add-on's get on its kept tree, keeping what they held for
// redo, which does the same the other way.
class DataUndo {
 public:
  DataUndo();
  ~DataUndo();
  DataUndo(const DataUndo&) = delete;
  DataUndo& operator=(const DataUndo&) = delete;

  // Before a dialog that may change the project's data.
  void Before(Project& project, DataAddon& addon);
  // After it. A dialog that changed something becomes the step to undo (and nothing can
  // be redone); one that changed nothing leaves the steps as they were.
  void After(DataAddon& addon);
  bool CanUndo() const { return !step_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Gives every object the step changed its content from before the dialog; the step
  // becomes the one to redo. Raises what the add-on raises.
  void Undo(DataAddon& addon);
  // Gives them back what the dialog made of them; the step is the one to undo again.
  void Redo(DataAddon& addon);
  // Forgets everything; the objects are about to go (another project is opened).
  void Clear();

 private:
  struct Kept {
    TBasicAdditionalData* object = nullptr;
    std::unique_ptr<TLxXmlNode> tree;
    uint64_t digest = 0;
  };
  std::vector<Kept> pending_;  // every object, while a dialog runs
  std::vector<Kept> step_;     // the objects the last changing dialog changed
  std::vector<Kept> redo_;     // the same objects after the dialog, once undone

  // Gives the objects of from their kept trees; to gets what they held before.
  static void Swap(DataAddon& addon, std::vector<Kept>& from, std::vector<Kept>& to);
};
