#include "host/projectfile/DataChange.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "host/addons/ExceptionText.h"
#include "host/projectfile/CompactXml.h"
#include "hostapi/Additionaldatastore.h"
#include "lib/Lxxmldata.h"

namespace {

std::unique_ptr<TLxXmlNode> Built(DataAddon& addon, const String& kind, TBasicAdditionalData* object) {
  auto tree = std::make_unique<TLxXmlNode>(kind);
  addon.build(tree.get(), object);
  return tree;
}

// What a string holds beyond itself: short ones ("data", "1.00") sit inside it.
size_t HeapBytes(const String& text) {
  return text.capacity() > String().capacity() ? (text.capacity() + 1) * sizeof(char16_t) : 0;
}

// What a tree takes: each node with its shared pointer's counts and its place in the
// parent's list (about 620 bytes for a reading of three nodes), and the longer texts.
size_t TreeBytes(const TLxXmlNode& root) {
  size_t bytes = 0;
  std::vector<const TLxXmlNode*> left{&root};
  while (!left.empty()) {
    const TLxXmlNode* node = left.back();
    left.pop_back();
    bytes += sizeof(TLxXmlNode) + 32 + HeapBytes(node->Name) + HeapBytes(node->Text);
    for (const auto& child : node->Children) left.push_back(child.get());
  }
  return bytes;
}

}  // namespace

// Stands in for a borehole's store while lookups are watched, and keeps the borehole
// before handing out the first of its objects.
class DataChange::Watch : public TAdditionalDataStore {
 public:
  Watch(DataChange& change, Project::Borehole& borehole)
      : change_(change), borehole_(borehole), store_(borehole.log->AdditionalDataStore) {
    borehole_.log->AdditionalDataStore = this;
  }
  ~Watch() override { borehole_.log->AdditionalDataStore = store_; }

  TBasicAdditionalData* FindData(const String& name) override {
    change_.Keep(borehole_);
    return store_->FindData(name);
  }

 private:
  DataChange& change_;
  Project::Borehole& borehole_;
  TAdditionalDataStore* store_;
};

DataChange::DataChange(DataAddon& addon) : addon_(addon) {}

DataChange::~DataChange() = default;

void DataChange::Keep(Project::Borehole& borehole) {
  if (std::any_of(kept_.begin(), kept_.end(), [&](const Kept& kept) { return kept.borehole == &borehole; })) return;
  try {
    for (Project::Data& data : borehole.data) {
      Kept kept;
      kept.borehole = &borehole;
      kept.object = data.object;
      kept.tree = Built(addon_, data.kind->name, data.object);
      kept.digest = ContentDigest(*kept.tree);
      kept_.push_back(std::move(kept));
    }
  } catch (...) {
    unkept_ = true;
  }
}

void DataChange::WatchLookups(Project& project) {
  for (Project::Borehole& borehole : project.Boreholes()) {
    if (borehole.log != nullptr) watches_.push_back(std::make_unique<Watch>(*this, borehole));
  }
}

bool DataChange::Finish(const QString& what) {
  watches_.clear();
  if (unkept_) throw std::runtime_error("a borehole's data could not be kept for undo");
  std::vector<Kept> changed;
  for (Kept& kept : kept_) {
    if (ContentDigest(*Built(addon_, kept.tree->Name, kept.object)) != kept.digest) changed.push_back(std::move(kept));
  }
  kept_ = std::move(changed);
  if (kept_.empty()) return false;
  // Named in the project's order, whatever order they were looked up in.
  std::vector<const Project::Borehole*> boreholes;
  for (const Kept& kept : kept_) boreholes.push_back(kept.borehole);
  std::sort(boreholes.begin(), boreholes.end(), std::less<>());
  boreholes.erase(std::unique(boreholes.begin(), boreholes.end()), boreholes.end());
  QString text = what + u' ' + QString::fromStdU16String(boreholes.front()->name);
  if (boreholes.size() > 1) text += QStringLiteral(" ほか %1 本").arg(boreholes.size() - 1);
  setText(text);
  Measure();
  return true;
}

void DataChange::undo() {
  if (!done_) return;
  done_ = false;
  Swap();
}

void DataChange::redo() {
  if (done_) return;  // pushed after the change was made
  done_ = true;
  Swap();
}

void DataChange::Swap() {
  failure_.clear();
  try {
    for (Kept& kept : kept_) {
      std::unique_ptr<TLxXmlNode> now = Built(addon_, kept.tree->Name, kept.object);
      addon_.get(kept.tree.get(), kept.object);
      kept.tree = std::move(now);
    }
  } catch (...) {
    failure_ = ExceptionText(std::current_exception());
  }
  Measure();
}

void DataChange::Measure() {
  bytes_ = 0;
  for (const Kept& kept : kept_) bytes_ += TreeBytes(*kept.tree);
}
