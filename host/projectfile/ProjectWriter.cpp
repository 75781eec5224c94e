// Saving a project: its text written anew in one pass, in file order. Unchanged
// stretches are copied; the content of a kind's element whose data changed is written
// straight from the tree the add-on's build fills, which goes as soon as it is written;
// the elements' new places are worked out on the way, so the text is not scanned again.
#include <algorithm>
#include <numeric>

#include "host/projectfile/CompactXml.h"
#include "host/projectfile/Project.h"
#include "host/projectfile/ProjectWriter.h"
#include "lib/Lxxmldata.h"

namespace {

// The blanks that stand before offset on its line, or nothing when other text does.
std::optional<std::string_view> IndentBefore(std::string_view text, size_t offset) {
  size_t begin = offset;
  while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t')) --begin;
  if (begin > 0 && text[begin - 1] != '\n' && text[begin - 1] != '\r') return std::nullopt;
  return text.substr(begin, offset - begin);
}

// "<a b='c'/>" as the start tag "<a b='c'>".
std::string OpenTag(std::string_view selfClosingTag) {
  std::string_view tag = selfClosingTag.substr(0, selfClosingTag.size() - 2);
  while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t' || tag.back() == '\n' || tag.back() == '\r')) {
    tag.remove_suffix(1);
  }
  return std::string(tag) + ">";
}

// How the content of an element sits: one level deeper than the element, a level being
// what the element stands deeper than its borehole, or two blanks (a tab among tabs).
XmlLayout ElementLayout(std::optional<std::string_view> indent, std::optional<std::string_view> boreholeIndent,
                        const std::string& lineEnd) {
  XmlLayout layout;
  if (indent && boreholeIndent && indent->size() > boreholeIndent->size() &&
      indent->substr(0, boreholeIndent->size()) == *boreholeIndent) {
    layout.unit = indent->substr(boreholeIndent->size());
  } else {
    const std::string_view known = indent.value_or(boreholeIndent.value_or(""));
    layout.unit = !known.empty() && known[0] == '\t' ? "\t" : "  ";
  }
  layout.indent = indent ? std::string(*indent) : std::string(boreholeIndent.value_or("")) + layout.unit;
  layout.lineEnd = lineEnd;
  return layout;
}

// An element a borehole lacked: one level deeper than the borehole, a level being its
// own indentation or two blanks.
XmlLayout AddedLayout(std::optional<std::string_view> boreholeIndent, const std::string& lineEnd) {
  XmlLayout layout;
  layout.unit = boreholeIndent && !boreholeIndent->empty() ? std::string(*boreholeIndent) : "  ";
  layout.indent = std::string(boreholeIndent.value_or("")) + layout.unit;
  layout.lineEnd = lineEnd;
  return layout;
}

}  // namespace

Project::Writer::Writer(Project& project, const Progress& progress)
    : project_(project), progress_(progress), old_(project.Text()) {}

bool Project::Writer::Run() {
  out_.reserve(old_.size());
  places_.resize(project_.boreholes_.size());
  for (size_t b = 0; b < project_.boreholes_.size(); ++b) {
    WriteBorehole(project_.boreholes_[b], places_[b]);
    if (progress_) progress_(b + 1, project_.boreholes_.size());
  }
  if (edits_.empty()) return false;
  CopyTo(old_.size());
  return true;
}

void Project::Writer::CopyTo(size_t offset) {
  out_.append(old_.substr(done_, offset - done_));
  done_ = offset;
}

void Project::Writer::StartEdit() { edits_.push_back({done_, done_, out_.size(), out_.size()}); }

void Project::Writer::EndEdit(size_t skipTo) {
  done_ = skipTo;
  edits_.back().end = skipTo;
  edits_.back().textEnd = out_.size();
}

std::unique_ptr<TLxXmlNode> Project::Writer::Changed(Data& data) {
  if (!data.digest) return nullptr;  // nothing has had the chance to change it
  auto tree = std::make_unique<TLxXmlNode>(data.kind->name);
  project_.addon_.build(tree.get(), data.object);
  const uint64_t digest = ContentDigest(*tree);
  if (digest == *data.digest) return nullptr;
  written_.emplace_back(&data, digest);
  return tree;
}

void Project::Writer::AppendContent(const Borehole& borehole, const Data& data, const TLxXmlNode& tree,
                                    const XmlLayout& layout) {
  try {
    AppendCompactContent(tree, layout, out_);
  } catch (const XmlTextError& error) {
    throw ProjectError("ボーリング " + ToUtf8(borehole.name) + " の " + ToUtf8(data.kind->name) +
                       " を保存できません: " + error.what());
  }
}

void Project::Writer::WriteBorehole(Borehole& borehole, Borehole::Places& places) {
  const Place& place = borehole.place;
  const std::optional<std::string_view> indent = IndentBefore(old_, place.tagBegin);
  places.elements.resize(borehole.data.size());
  CopyTo(place.tagBegin);
  places.borehole = Place{out_.size(), 0, 0, place.selfClosing};

  if (!place.selfClosing) {
    CopyTo(place.tagEnd);
    places.borehole.tagEnd = out_.size();
    // The kinds' elements in the order they stand.
    std::vector<size_t> order;
    for (size_t k = 0; k < borehole.data.size(); ++k) {
      if (borehole.data[k].element) order.push_back(k);
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return borehole.data[a].element->tagBegin < borehole.data[b].element->tagBegin;
    });
    for (const size_t k : order) places.elements[k] = WriteElement(borehole, borehole.data[k], indent);
  }

  // The kinds the borehole has no element of get one before its end, when they have data.
  const XmlLayout layout = AddedLayout(indent, project_.lineEnd_);
  const auto endIndent = place.selfClosing ? std::nullopt : IndentBefore(old_, place.contentEnd);
  bool added = false;
  for (size_t k = 0; k < borehole.data.size(); ++k) {
    Data& data = borehole.data[k];
    if (data.element) continue;
    const std::unique_ptr<TLxXmlNode> tree = Changed(data);
    if (tree == nullptr || tree->Children.empty()) continue;
    if (!added) {
      added = true;
      if (place.selfClosing) {
        StartEdit();
        out_ += OpenTag(old_.substr(place.tagBegin, place.tagEnd - place.tagBegin));
        places.borehole.tagEnd = out_.size();
        out_ += project_.lineEnd_;
      } else if (endIndent) {
        CopyTo(place.contentEnd - endIndent->size());  // at the start of the end tag's line
        StartEdit();
      } else {
        CopyTo(place.contentEnd);
        StartEdit();
        out_ += project_.lineEnd_;
      }
    }
    const std::string name = ToUtf8(data.kind->name);
    out_ += layout.indent;
    places.elements[k] = Place{};
    Place& element = *places.elements[k];
    element.tagBegin = out_.size();
    out_ += "<" + name + ">";
    element.tagEnd = out_.size();
    AppendContent(borehole, data, *tree, layout);
    element.contentEnd = out_.size();
    out_ += "</" + name + ">" + project_.lineEnd_;
  }
  if (added && place.selfClosing) {
    out_ += indent.value_or("");
    places.borehole.contentEnd = out_.size();
    out_ += "</boring>";
    places.borehole.selfClosing = false;
    EndEdit(place.tagEnd);
    return;
  }
  if (added) {
    if (!endIndent) out_ += indent.value_or("");
    EndEdit(done_);
  }
  CopyTo(place.selfClosing ? place.tagEnd : place.contentEnd);
  if (place.selfClosing) places.borehole.tagEnd = out_.size();
  places.borehole.contentEnd = out_.size();
}

Project::Place Project::Writer::WriteElement(const Borehole& borehole, Data& data,
                                            std::optional<std::string_view> boreholeIndent) {
  const Place& place = *data.element;
  CopyTo(place.tagBegin);
  Place now{out_.size(), 0, 0, place.selfClosing};
  const std::unique_ptr<TLxXmlNode> tree = Changed(data);
  if (tree == nullptr || (place.selfClosing && tree->Children.empty())) {
    CopyTo(place.tagEnd);
    now.tagEnd = out_.size();
    CopyTo(place.contentEnd);
    now.contentEnd = out_.size();
    return now;
  }
  const XmlLayout layout = ElementLayout(IndentBefore(old_, place.tagBegin), boreholeIndent, project_.lineEnd_);
  if (!place.selfClosing) {
    CopyTo(place.tagEnd);
    now.tagEnd = out_.size();
    StartEdit();
    AppendContent(borehole, data, *tree, layout);
    now.contentEnd = out_.size();
    EndEdit(place.contentEnd);
    return now;
  }
  StartEdit();
  out_ += OpenTag(old_.substr(place.tagBegin, place.tagEnd - place.tagBegin));
  now.tagEnd = out_.size();
  AppendContent(borehole, data, *tree, layout);
  now.contentEnd = out_.size();
  out_ += "</" + ToUtf8(data.kind->name) + ">";
  now.selfClosing = false;
  EndEdit(place.tagEnd);
  return now;
}
