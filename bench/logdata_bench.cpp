// get and build of the two data kinds, each beside a baseline measured in the same run
// that does the same work without the add-on's lookups: building the same element tree
// from ready-made texts, and walking the tree by index while converting its texts into
// the same records.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "bench/RatioReporter.h"
#include "lib/Boriohelper.h"
#include "logdata/Datakinds.h"
#include "logdata/Logdataxml.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"
#include "platform/rtl/IntConvert.h"

namespace {

constexpr int kLogs = 2;
constexpr int kReadings = 500000;    // per resistivity log
constexpr int kEntries = 1000000;    // of the potential log

std::unique_ptr<TResistraDatas> MakeLogs() {
  auto logs = std::make_unique<TResistraDatas>(u"RS_LOGGING_DATA", kResistraCode);
  for (int l = 0; l < kLogs; ++l) {
    TResistraData log;
    log.Name = l == 0 ? u"ショート" : u"ロング";
    for (int i = 0; i < kReadings; ++i) {
      TResistraLog reading;
      reading.Depth.Value = i * 1000;              // every centimetre
      reading.Resistivity.Value = 500 + i % 3000;  // 50.0 .. 349.9 Ω-m
      log.Datas.push_back(reading);
    }
    logs->Logs.push_back(log);
  }
  return logs;
}

std::unique_ptr<TNaturalEvLogData> MakeNaturalEv() {
  auto log = std::make_unique<TNaturalEvLogData>(u"NATURAL_EV_DATA", kNaturalEvCode);
  for (int i = 0; i < kEntries; ++i) {
    TDepthIntObject entry;
    entry.Depth.Value = i * 1000;
    entry.Value = i % 200 - 150;  // -150 .. 49 mV
    log->Datas.push_back(entry);
  }
  return log;
}

TResistraDatas& Logs() {
  static const auto logs = MakeLogs();
  return *logs;
}

TNaturalEvLogData& NaturalEv() {
  static const auto log = MakeNaturalEv();
  return *log;
}

// The elements as build writes them, made once.
TLxXmlNode& Element() {
  static const auto element = [] {
    auto node = std::make_unique<TLxXmlNode>(u"RS_LOGGING_DATA");
    BuildAdditionalData(node.get(), &Logs());
    return node;
  }();
  return *element;
}

TLxXmlNode& NaturalEvElement() {
  static const auto element = [] {
    auto node = std::make_unique<TLxXmlNode>(u"NATURAL_EV_DATA");
    BuildAdditionalData(node.get(), &NaturalEv());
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
  for (auto _ : state) {
    TLxXmlNode element(u"RS_LOGGING_DATA");
    benchmark::DoNotOptimize(BuildAdditionalData(&element, &Logs()));
  }
}

// Every get and its baseline must have made all the records, or the times mean nothing.
void CheckRead(benchmark::State& state, const TResistraDatas& logs) {
  if (logs.Logs.size() != kLogs || logs.Logs.back().Datas.size() != kReadings ||
      logs.Logs.back().Datas.back().Resistivity.Value != Logs().Logs.back().Datas.back().Resistivity.Value) {
    state.SkipWithError("the logs read are not the logs written");
  }
}

void CheckRead(benchmark::State& state, const TNaturalEvLogData& log) {
  if (log.Datas.size() != kEntries || log.Datas.back().Value != NaturalEv().Datas.back().Value ||
      log.Datas.back().Depth.Value != NaturalEv().Datas.back().Depth.Value) {
    state.SkipWithError("the log read is not the log written");
  }
}

// Baseline for get: walk the tree by index, knowing where each element stands, and make
// the same records from the same texts with the same conversions.
void BM_GetResistraBaseline(benchmark::State& state) {
  const TLxXmlNode& element = Element();
  TResistraDatas logs(u"RS_LOGGING_DATA", kResistraCode);
  for (auto _ : state) {
    logs.Logs.clear();
    for (const auto& node : element.Children) {
      TResistraData log;
      log.Name = node->Children[0]->Text;
      for (const auto& data : node->Children[1]->Children) {
        TResistraLog reading;
        reading.Depth.SetText(data->Children[0]->Text);
        reading.Resistivity.SetText(data->Children[1]->Text);
        log.Datas.push_back(reading);
      }
      logs.Logs.push_back(std::move(log));
    }
    benchmark::DoNotOptimize(logs.Logs.data());
  }
  CheckRead(state, logs);
}

void BM_GetResistra(benchmark::State& state) {
  TResistraDatas logs(u"RS_LOGGING_DATA", kResistraCode);
  for (auto _ : state) benchmark::DoNotOptimize(GetAdditionalData(&Element(), &logs));
  CheckRead(state, logs);
}

void BM_GetNaturalEvBaseline(benchmark::State& state) {
  const TLxXmlNode& element = NaturalEvElement();
  TNaturalEvLogData log(u"NATURAL_EV_DATA", kNaturalEvCode);
  for (auto _ : state) {
    log.Datas.clear();
    for (const auto& data : element.Children) {
      TDepthIntObject entry;
      entry.Depth.SetText(data->Children[0]->Text);
      entry.Value = StrToIntDef(data->Children[1]->Text, NO_VALUE);
      log.Datas.push_back(entry);
    }
    benchmark::DoNotOptimize(log.Datas.data());
  }
  CheckRead(state, log);
}

void BM_GetNaturalEv(benchmark::State& state) {
  TNaturalEvLogData log(u"NATURAL_EV_DATA", kNaturalEvCode);
  for (auto _ : state) benchmark::DoNotOptimize(GetAdditionalData(&NaturalEvElement(), &log));
  CheckRead(state, log);
}

BENCHMARK(BM_BuildTreeBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetResistraBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetResistra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetNaturalEvBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetNaturalEv)->Unit(benchmark::kMillisecond);

// Heap bytes that build's element tree of data holds, per reading.
double TreeBytesPerReading(const char16_t* name, TBasicAdditionalData* data, int readings) {
  const size_t before = mallinfo2().uordblks;
  size_t after = 0;
  {
    TLxXmlNode element(name);
    BuildAdditionalData(&element, data);
    after = mallinfo2().uordblks;
  }
  return static_cast<double>(after - before) / readings;
}

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory mapped, so that no benchmark pays the page faults of a fresh heap
  // that the one before it returned to the system; this also keeps every block in the
  // arena that mallinfo2 counts.
  mallopt(M_TRIM_THRESHOLD, -1);
  mallopt(M_MMAP_MAX, 0);
  Element();  // make the data outside every timed loop
  NaturalEvElement();
  std::printf("element tree, heap bytes per reading: resistivity %.1f, potential %.1f\n",
              TreeBytesPerReading(u"RS_LOGGING_DATA", &Logs(), kLogs * kReadings),
              TreeBytesPerReading(u"NATURAL_EV_DATA", &NaturalEv(), kEntries));
  {
    TLxXmlNode warm(u"warm");  // grow the heap once to the size every benchmark needs
    BuildAdditionalData(&warm, &Logs());
  }
  return RunWithRatios(argc, argv,
                       {{"BM_Build", "BM_BuildTreeBaseline"},
                        {"BM_GetResistra", "BM_GetResistraBaseline"},
                        {"BM_GetNaturalEv", "BM_GetNaturalEvBaseline"}});
}
