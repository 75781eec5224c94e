// get and build of two resistivity logs of 500,000 readings each, beside the cost of
// building and walking the same element tree without the add-on's code.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

#include "bench/RatioReporter.h"
#include "lib/Boriohelper.h"
#include "logdata/Datakinds.h"
#include "logdata/Logdataxml.h"
#include "logdata/Resistradatas.h"

namespace {

constexpr int kLogs = 2;
constexpr int kReadings = 500000;

std::unique_ptr<TResistraDatas> MakeLogs() {
  auto logs = std::make_unique<TResistraDatas>(u"RS_LOGGING_DATA", kResistraCode);
  for (int l = 0; l < kLogs; ++l) {
    TResistraData log;
    log.Name = l == 0 ? u"ショート" : u"ロング";
    for (int i = 0; i < kReadings; ++i) {
      TResistraLog reading;
      reading.Depth.Value = i * 1000;            // every centimetre
      reading.Resistivity.Value = 500 + i % 3000;  // 50.0 .. 349.9 Ω-m
      log.Datas.push_back(reading);
    }
    logs->Logs.push_back(log);
  }
  return logs;
}

const TResistraDatas& Logs() {
  static const auto logs = MakeLogs();
  return *logs;
}

// The element as build writes it, made once.
const TLxXmlNode& Element() {
  static const auto element = [] {
    auto node = std::make_unique<TLxXmlNode>(u"RS_LOGGING_DATA");
    BuildAdditionalData(node.get(), const_cast<TResistraDatas*>(&Logs()));
    return node;
  }();
  return *element;
}

// Baseline for build: the same tree from texts that are already made.
void BM_BuildTreeBaseline(benchmark::State& state) {
  const TLxXmlNode& source = Element();
  for (auto _ : state) {
    TLxXmlNode element(u"RS_LOGGING_DATA");
    for (const auto& log : source.Children) {
      TLxXmlNode* node = element.AddChild(u"log");
      AddTextChild(node, u"name", log->Children[0]->Text);
      TLxXmlNode* datas = node->AddChild(u"datas");
      for (const auto& data : log->Children[1]->Children) {
        TLxXmlNode* item = datas->AddChild(u"data");
        AddTextChild(item, u"depth", data->Children[0]->Text);
        AddTextChild(item, u"resistivity", data->Children[1]->Text);
      }
    }
    benchmark::DoNotOptimize(element.Children.data());
  }
}

void BM_Build(benchmark::State& state) {
  auto* logs = const_cast<TResistraDatas*>(&Logs());
  for (auto _ : state) {
    TLxXmlNode element(u"RS_LOGGING_DATA");
    benchmark::DoNotOptimize(BuildAdditionalData(&element, logs));
  }
}

// Baseline for get: visit every element of the tree and touch its text.
void BM_WalkTreeBaseline(benchmark::State& state) {
  TLxXmlNode& element = const_cast<TLxXmlNode&>(Element());
  for (auto _ : state) {
    size_t characters = 0;
    element.ResetCursor();
    while (TLxXmlNode* log = element.Next()) {
      log->ResetCursor();
      while (TLxXmlNode* part = log->Next()) {
        characters += part->Text.size();
        part->ResetCursor();
        while (TLxXmlNode* data = part->Next()) {
          data->ResetCursor();
          while (TLxXmlNode* field = data->Next()) characters += field->Text.size();
        }
      }
    }
    benchmark::DoNotOptimize(characters);
  }
}

void BM_Get(benchmark::State& state) {
  auto* element = const_cast<TLxXmlNode*>(&Element());
  TResistraDatas logs(u"RS_LOGGING_DATA", kResistraCode);
  for (auto _ : state) benchmark::DoNotOptimize(GetAdditionalData(element, &logs));
}

BENCHMARK(BM_BuildTreeBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkTreeBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Get)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory mapped, so that no benchmark pays the page faults of a fresh heap
  // that the one before it returned to the system.
  mallopt(M_TRIM_THRESHOLD, -1);
  mallopt(M_MMAP_MAX, 0);
  Element();  // make the data outside every timed loop
  {
    TLxXmlNode warm(u"warm");  // grow the heap once to the size every benchmark needs
    BuildAdditionalData(&warm, const_cast<TResistraDatas*>(&Logs()));
  }
  return RunWithRatios(argc, argv, {{"BM_Build", "BM_BuildTreeBaseline"}, {"BM_Get", "BM_WalkTreeBaseline"}});
}
