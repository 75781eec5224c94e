#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/projectfile/CompactXml.h"
#include "host/projectfile/Project.h"
#include "host/projectfile/Room.h"

class TLxXmlNode;

// Writes a project's text anew in one pass, in file order: unchanged stretches are
// copied, and the content of each kind's element whose data changed is written from the
// add-on's build, whose tree goes as soon as it is written. The elements' new places
// are worked out on the way.
class Project::Writer {
 public:
  // Where the new text replaces the old: old [begin, end) by new [textBegin, textEnd).
  struct Edit {
    size_t begin, end;
    size_t textBegin, textEnd;
  };

  Writer(Project& project, const Progress& progress);
  // Writes; answers whether anything changed. Raises ProjectError for a text that XML
  // cannot hold.
  bool Run();

  std::string& Text() { return out_; }
  const std::vector<Edit>& Edits() const { return edits_; }
  const std::vector<Borehole::Places>& NewPlaces() const { return places_; }
  // The data written, with what they were written as.
  const std::vector<std::pair<Data*, uint64_t>>& Written() const { return written_; }

 private:
  void CopyTo(size_t offset);
  void StartEdit();
  // Ends the edit begun last; the old text resumes at skipTo.
  void EndEdit(size_t skipTo);
  // The tree of data's build when it differs from what was read or last saved.
  std::unique_ptr<TLxXmlNode> Changed(Data& data);
  void AppendContent(const Borehole& borehole, const Data& data, const TLxXmlNode& tree, const XmlLayout& layout);
  void WriteBorehole(Borehole& borehole, Borehole::Places& places);
  Place WriteElement(const Borehole& borehole, Data& data, std::optional<std::string_view> boreholeIndent);

  Project& project_;
  const Progress& progress_;
  const std::string_view old_;
  size_t done_ = 0;  // how far the old text is copied or replaced
  std::string out_;
  std::vector<Edit> edits_;
  std::vector<Borehole::Places> places_;
  std::vector<std::pair<Data*, uint64_t>> written_;
};
