// The project-file scanner on a 100 MB project, beside pugixml's parse of the same bytes
// with the flags the host loads projects with.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <pugixml.hpp>

#include <string>

#include "bench/RatioReporter.h"
#include "host/projectfile/XmlScanner.h"

namespace {

constexpr size_t kTargetBytes = 100u << 20;

// Boreholes shaped like the host's projects: a potential log and two resistivity logs each.
std::string MakeProject() {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated -->\n<project>\n";
  text.reserve(kTargetBytes + (1u << 20));
  for (int boring = 1; text.size() < kTargetBytes; ++boring) {
    text += "  <boring name=\"No." + std::to_string(boring) + "\">\n    <NATURAL_EV_DATA>\n";
    for (int i = 0; i < 1000; ++i) {
      text += "      <data><depth>" + std::to_string(i / 10) + "." + std::to_string(i % 10) + "0</depth><ev>-" +
              std::to_string(i % 90) + "</ev></data>\n";
    }
    text += "    </NATURAL_EV_DATA>\n    <RS_LOGGING_DATA>\n";
    for (const char* name : {"ショート", "ロング"}) {
      text += "      <log>\n        <name>" + std::string(name) + "</name>\n        <datas>\n";
      for (int i = 0; i < 1000; ++i) {
        text += "          <data><depth>" + std::to_string(i / 10) + "." + std::to_string(i % 10) +
                "0</depth><resistivity>" + std::to_string(50 + i % 300) + ".5</resistivity></data>\n";
      }
      text += "        </datas>\n      </log>\n";
    }
    text += "    </RS_LOGGING_DATA>\n  </boring>\n";
  }
  text += "</project>\n";
  return text;
}

const std::string& Project() {
  static const std::string text = MakeProject();
  return text;
}

// Touches what each event carries, as the host's loader would at the least.
class Tally : public XmlHandler {
 public:
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, size_t, size_t tagEnd,
                    bool) override {
    sum += name.size() + attributes.size() + tagEnd;
  }
  void EndElement(std::string_view name, size_t, size_t tagEnd) override { sum += name.size() + tagEnd; }
  void Text(std::string_view text) override { sum += text.size(); }
  size_t sum = 0;
};

void BM_ScanXml(benchmark::State& state) {
  const std::string& text = Project();
  for (auto _ : state) {
    Tally tally;
    XmlFault fault;
    if (!ScanXml(text, tally, fault)) state.SkipWithError(fault.reason.c_str());
    benchmark::DoNotOptimize(tally.sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

pugi::xml_parse_result LoadWithPugixml(pugi::xml_document& document) {
  const std::string& text = Project();
  return document.load_buffer(
      text.data(), text.size(),
      pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype);
}

void BM_PugixmlLoadBuffer(benchmark::State& state) {
  const std::string& text = Project();
  for (auto _ : state) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = LoadWithPugixml(document);
    if (!result) state.SkipWithError(result.description());
    benchmark::DoNotOptimize(document.first_child().internal_object());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_PugixmlLoadBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanXml)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // As in the other benchmarks: keep freed memory mapped, so that pugixml's document does not
  // pay fresh page faults in every iteration.
  mallopt(M_TRIM_THRESHOLD, -1);
  mallopt(M_MMAP_MAX, 0);
  {
    pugi::xml_document warm;  // grow the heap once to what a parse needs
    LoadWithPugixml(warm);
  }
  return RunWithRatios(argc, argv, {{"BM_ScanXml", "BM_PugixmlLoadBuffer"}});
}
