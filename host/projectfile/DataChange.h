#pragma once

#include <QString>
#include <QUndoCommand>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/addons/DataAddon.h"
#include "host/projectfile/Project.h"
#include "host/projectfile/Room.h"

class TBasicAdditionalData;
class TLxXmlNode;

// One change to the boreholes' data (an add-on dialog, an edit of a log) as a step of a
// QUndoStack. It keeps what build writes for the data objects of the boreholes it
// touched, and of those only the objects whose content changed: their content from
// before while the change is done, from after once undone. Undo and redo give it back
// through the data add-on's get.
//
// Made before the change, kept with Keep or WatchLookups while it happens, finished
// after it; then pushed, which applies nothing (the change is done already).
class DataChange : public QUndoCommand {
 public:
  explicit DataChange(DataAddon& addon);
  ~DataChange() override;
  DataChange(const DataChange&) = delete;
  DataChange& operator=(const DataChange&) = delete;

  // Keeps borehole's data as they are now, unless kept already. Call it before changing
  // them. Never raises: a borehole it cannot keep makes Finish raise.
  void Keep(Project::Borehole& borehole);
  // Until Finish, keeps each borehole of project the first time someone looks up one of
  // its data objects: the add-ons reach the data they change only that way, so a dialog
  // costs memory only for the boreholes it looks at.
  void WatchLookups(Project& project);
  // After the change: forgets the objects whose content stayed and names the step after
  // what was done ("読み込み") and the boreholes changed. False when nothing changed.
  // Raises when a borehole could not be kept, or what build raises.
  bool Finish(const QString& what);

  void undo() override;
  void redo() override;
  // The failure of the last undo or redo, empty when it worked.
  const std::string& Failure() const { return failure_; }
  // About what the kept content takes in memory.
  size_t Bytes() const { return bytes_; }

 private:
  class Watch;
  struct Kept {
    Project::Borehole* borehole = nullptr;
    TBasicAdditionalData* object = nullptr;
    std::unique_ptr<TLxXmlNode> tree;
    uint64_t digest = 0;
  };

  // Gives every kept object its kept content and keeps what it held instead.
  void Swap();
  void Measure();

  DataAddon& addon_;
  std::vector<Kept> kept_;
  std::vector<std::unique_ptr<Watch>> watches_;
  bool unkept_ = false;  // a borehole could not be kept
  bool done_ = true;     // the objects hold what the change made of them
  size_t bytes_ = 0;
  std::string failure_;
};
