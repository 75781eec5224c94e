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
    if (ContentDigest(*Built(addon, kept.tree->Name, kept.object)) != kept.digest) changed.push_back(std::move(kept));
  }
  pending_.clear();
  if (!changed.empty()) step_ = std::move(changed);
}

void DataUndo::Undo(DataAddon& addon) {
  std::vector<Kept> step = std::move(step_);
  step_.clear();
  for (Kept& kept : step) addon.get(kept.tree.get(), kept.object);
}

void DataUndo::Clear() {
  pending_.clear();
  step_.clear();
}
