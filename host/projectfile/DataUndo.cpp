/*
 * Keeps one undo step and one redo step for the changes a dialog makes to the project's data
 * objects. Before builds and hashes every object's tree; After keeps only those whose digest then
 * differs, as the step to undo. Undo and Redo move the step between step_ and redo_ through Swap,
 * each time rebuilding the current content before get restores the kept one.
 */
#include "host/projectfile/DataUndo.h"

#include "host/projectfile/CompactXml.h"
#include "lib/Lxxmldata.h"

namespace {

std::unique_ptr<TLxXmlNode> Built(DataAddon& addon, const String& kind, TBasicAdditionalData* object) {
  auto tree = std::make_unique<TLxXmlNode>(kind);
  addon.build(tree.get(), object);
  return tree;
}

}  // namespace

DataUndo::DataUndo() = default;
DataUndo::~DataUndo() = default;

void DataUndo::Before(Project& project, DataAddon& addon) {
  pending_.clear();
  for (Project::Borehole& borehole : project.Boreholes()) {
    for (Project::Data& data : borehole.data) {
      Kept& kept = pending_.emplace_back();
      kept.object = data.object;
      kept.tree = Built(addon, data.kind->name, data.object);
      kept.digest = ContentDigest(*kept.tree);
    }
  }
}

void DataUndo::After(DataAddon& addon) {
  std::vector<Kept> changed;
  for (Kept& kept : pending_) {
    // Each object is built afresh and only its digest is compared, so the fresh tree is dropped at
    // once.
    if (ContentDigest(*Built(addon, kept.tree->Name, kept.object)) != kept.digest) changed.push_back(std::move(kept));
  }
  pending_.clear();
  // A dialog that changed nothing leaves step_ and redo_ untouched, so an earlier step can still
  // be undone.
  if (changed.empty()) return;
  step_ = std::move(changed);
  redo_.clear();
}

void DataUndo::Swap(DataAddon& addon, std::vector<Kept>& from, std::vector<Kept>& to) {
  // Moving out first lets from and to be the same kind of list being refilled; clearing from
  // afterwards makes it empty whatever the move left.
  std::vector<Kept> step = std::move(from);
  from.clear();
  to.clear();
  for (Kept& kept : step) {
    Kept now;
    now.object = kept.object;
    // Built before get so that it holds what the object has now, which becomes the tree for the
    // opposite direction.
    now.tree = Built(addon, kept.tree->Name, kept.object);
    addon.get(kept.tree.get(), kept.object);
    to.push_back(std::move(now));
  }
}

void DataUndo::Undo(DataAddon& addon) { Swap(addon, step_, redo_); }

void DataUndo::Redo(DataAddon& addon) { Swap(addon, redo_, step_); }

void DataUndo::Clear() {
  pending_.clear();
  step_.clear();
  redo_.clear();
}
