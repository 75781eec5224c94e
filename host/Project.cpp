/*
 * Loads a project XML with pugixml, keeping declarations, comments, processing instructions and
 * doctype, so a save writes them back. For every boring element and every kind the add-on
 * announces, it creates an add-on object and feeds it the matching child element, converted to the
 * add-on's tree. It records whether the read failed and keeps the add-on's rebuilt form as the
 * baseline. IsModified compares fresh builds with that baseline. Save writes changed kinds into
 * the kept document and writes the whole file. Objects go back to the add-on in the destructor, or
 * when construction fails.
 */
#include "host/Project.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/UserFile.h"
#include "host/XmlBridge.h"
#include "lib/Lxxmldata.h"

namespace {

std::string ReadFile(const std::string& path) {
  try {
    return ReadUserFile(path);
  } catch (const FileError& error) {
    throw ProjectError("プロジェクトファイル " + path + " を開けません: " + error.what());
  }
}

// 1-based line and column of a byte offset, counting characters, not bytes.
std::string Position(const std::string& text, ptrdiff_t offset) {
  int line = 1, column = 1;
  // Continuation bytes (10xxxxxx) do not move the column. In "aé" (bytes 61 C3 A9), offset 3 gives
  // column 3.
  for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(text.size()); ++i) {
    const auto c = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
  return std::to_string(line) + " 行 " + std::to_string(column) + " 列";
}

void Serialize(const TLxXmlNode& node, std::string& out) {
  // This compact form serves only to compare what the add-on builds, so end tags carry no name.
  out += '<' + ToUtf8(node.Name) + '>' + ToUtf8(node.Text);
  for (const auto& child : node.Children) Serialize(*child, out);
  out += "</>";
}

// What an add-on wrote into an element: its children, whatever the element is called.
std::string Form(const TLxXmlNode& element) {
  std::string out;
  for (const auto& child : element.Children) Serialize(*child, out);
  return out;
}

bool HasElementChildren(const pugi::xml_node& node) {
  // An element holding only text has no data items, so a read count of 0 there is not a failure.
  return node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
}

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

}  // namespace

Project::Project(const std::string& path, DataAddon& addon) : addon_(addon) {
  const std::string text = ReadFile(path);
  const pugi::xml_parse_result result = document_.load_buffer(
      text.data(), text.size(),
      pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype);
  if (!result) {
    throw ProjectError("プロジェクトファイル " + path + " の " + Position(text, result.offset) +
                       "目が正しくありません: " + result.description());
  }
  const pugi::xml_node root = document_.child("project");
  if (!root) throw ProjectError("プロジェクトファイル " + path + " に project 要素がありません");

  try {
    for (pugi::xml_node node : root.children("boring")) {
      Borehole& borehole = boreholes_.emplace_back();
      borehole.name = FromUtf8(node.attribute("name").value());
      borehole.node = node;
      borehole.log = std::make_unique<HostBorehole>(borehole.name);
      for (const DataAddon::Kind& kind : addon_.Kinds()) {
        Data& data = borehole.data.emplace_back();
        // The kind is held by pointer into the add-on's list, so the add-on must outlive the
        // project.
        data.kind = &kind;
        // A successful create_data answers the code it was given; any other answer refuses the
        // whole project.
        if (addon_.create_data(kind.code, &data.object) != static_cast<int32_t>(kind.code)) {
          throw ProjectError("アドオン " + addon_.Path() + " が " + ToUtf8(kind.name) + " を作れません");
        }
        // When the file has no element of this kind's name, the object keeps what create_data gave
        // it.
        data.element = node.child(ToUtf8(kind.name).c_str());
        if (data.element) {
          TLxXmlNode element(kind.name);
          CopyToLx(data.element, element);
          data.readCount = addon_.get(&element, data.object);
          // Reading stops at the first incomplete item and answers 0.
          data.readFailed = data.readCount == 0 && HasElementChildren(data.element);
        }
        // The baseline comes from the add-on's build, not from the file's text, so formatting in
        // the file never counts as a change.
        data.loadedForm = BuildForm(data.object);
        borehole.log->Register(kind.name, data.object);
      }
    }
  } catch (...) {
    DestroyObjects();  // give back what the add-on made so far
    throw;
  }
}

Project::~Project() { DestroyObjects(); }

void Project::DestroyObjects() {
  for (Borehole& borehole : boreholes_) {
    for (Data& data : borehole.data) {
      // The null check skips entries for which create_data never produced an object.
      if (data.object != nullptr) addon_.destroy_data(&data.object);
    }
  }
}

Project::Borehole* Project::FindBorehole(const String& name) {
  for (Borehole& borehole : boreholes_) {
    if (borehole.name == name) return &borehole;
  }
  return nullptr;
}

std::vector<TBoringLogData*> Project::Logs() {
  std::vector<TBoringLogData*> logs;
  // The pointers stay owned by the boreholes and last only as long as the project.
  for (Borehole& borehole : boreholes_) logs.push_back(borehole.log.get());
  return logs;
}

bool Project::IsModified() const {
  for (const Borehole& borehole : boreholes_) {
    for (const Data& data : borehole.data) {
      if (BuildForm(data.object) != data.loadedForm) return true;
    }
  }
  return false;
}

std::string Project::BuildForm(TBasicAdditionalData* object) const {
  // Form reads only the children, so the name of this element does not matter.
  TLxXmlNode element(u"form");
  addon_.build(&element, object);
  return Form(element);
}

void Project::Save(const std::string& path) {
  for (Borehole& borehole : boreholes_) {
    for (Data& data : borehole.data) {
      TLxXmlNode built(data.kind->name);
      addon_.build(&built, data.object);
      const std::string form = Form(built);
      // A file the add-on could not fully read is never cut down to what it read.
      if (data.readFailed && form == data.loadedForm) continue;
      // A kind missing from the file gets a new element only when the build produced children, so
      // empty kinds add nothing.
      if (!data.element) {
        if (built.Children.empty()) continue;
        data.element = borehole.node.append_child(ToUtf8(data.kind->name).c_str());
      }
      // Only the children are replaced; the element's attributes and its place in the document
      // stay.
      data.element.remove_children();
      CopyFromLx(built, data.element);
      // After writing, the failure flag is cleared and the baseline moved, so IsModified answers
      // false until the next change.
      data.readFailed = false;
      data.loadedForm = form;
    }
  }
  StringWriter writer;
  // The document is indented two spaces per level and encoded as UTF-8, then written whole.
  document_.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
  try {
    WriteUserFile(path, writer.text);
  } catch (const FileError& error) {
    throw ProjectError("プロジェクトファイル " + path + " を書き込めません: " + error.what());
  }
}
