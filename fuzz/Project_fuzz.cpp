// The host's project loading and saving over arbitrary file contents, with the real
// data add-on: load(save(load(x))) reads the same data as load(x). The data are what
// the add-on read, compared as what it writes back for each borehole and kind, and
// whether it could read the element to its end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/ProgramFolder.h"
#include "fuzz/Require.h"
#include "host/addons/DataAddon.h"
#include "host/files/UserFile.h"
#include "host/projectfile/Project.h"
#include "lib/Lxxmldata.h"
#include "tests/TempFolder.h"

namespace {

// A tree as text, walked without recursion.
std::string Describe(const TLxXmlNode& root) {
  std::string out;
  std::vector<std::pair<const TLxXmlNode*, size_t>> path{{&root, 0}};
  out += "<" + ToUtf8(root.Name) + ">" + ToUtf8(root.Text);
  while (!path.empty()) {
    auto& [node, next] = path.back();
    if (next == node->Children.size()) {
      out += "</>";
      path.pop_back();
      continue;
    }
    const TLxXmlNode& child = *node->Children[next++];
    out += "<" + ToUtf8(child.Name) + ">" + ToUtf8(child.Text);
    path.emplace_back(&child, 0);
  }
  return out;
}

std::vector<std::string> DataOf(Project& project, DataAddon& addon, bool withFailures = true) {
  std::vector<std::string> out;
  for (Project::Borehole& borehole : project.Boreholes()) {
    out.push_back("boring " + ToUtf8(borehole.name));
    for (const Project::Data& data : borehole.data) {
      TLxXmlNode written(data.kind->name);
      addon.build(&written, data.object);
      out.push_back(Describe(written) + (withFailures && data.readFailed ? " (read in part)" : ""));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempFolder folder;
  static DataAddon addon(ProgramFolder() + "/ResistraData.so");
  const std::string in = folder.Write("in.xml", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string out = folder.PathOf("out.xml");

  std::vector<std::string> first;
  try {
    Project project(in, addon);
    first = DataOf(project, addon);
    project.Save(out);
  } catch (const ProjectError&) {
    return 0;  // refused with a message: nothing to compare
  }
  Project again(out, addon);
  FUZZ_REQUIRE(DataOf(again, addon) == first);

  // Every element written anew, in the file's encoding and layout, reads the same data.
  const std::string rewritten = folder.PathOf("rewritten.xml");
  {
    Project project(in, addon);
    project.ExpectChanges();
    const auto rewriteAll = [&project] {
      for (Project::Borehole& borehole : project.Boreholes()) {
        for (Project::Data& item : borehole.data) item.digest = ~*item.digest;
      }
    };
    rewriteAll();
    project.Save(rewritten);
    // Again, from the places the first save worked out: the same bytes.
    rewriteAll();
    project.Save(folder.PathOf("again.xml"));
    FUZZ_REQUIRE(ReadUserFile(folder.PathOf("again.xml")) == ReadUserFile(rewritten));
  }
  Project third(rewritten, addon);
  std::vector<std::string> expected = DataOf(again, addon, false);
  FUZZ_REQUIRE(DataOf(third, addon, false) == expected);
  return 0;
}
