// The readers of both data kinds (get) over element trees parsed from arbitrary XML
// text; what they read is written (build) and read again, and the second read gives
// the same data as the first (depths are written in whole centimetres, so the second
// read has them cut to centimetres).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/Require.h"
#include "host/projectfile/XmlBridge.h"
#include "lib/Lxxmldata.h"
#include "logdata/Datakinds.h"
#include "logdata/Logdataxml.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

int32_t Centimetres(int32_t value) { return value == NO_VALUE ? NO_VALUE : value / 1000 * 1000; }

void CheckNaturalEv(TLxXmlNode& element) {
  TNaturalEvLogData first(kDataKindNames[kNaturalEvKind], kNaturalEvCode);
  const int32_t count = GetAdditionalData(&element, &first);
  // The reader stops at an incomplete entry and answers 0, keeping those before it.
  FUZZ_REQUIRE(count == 0 || count == static_cast<int32_t>(first.Datas.size()));

  TLxXmlNode written(kDataKindNames[kNaturalEvKind]);
  FUZZ_REQUIRE(BuildAdditionalData(&written, &first) == static_cast<int32_t>(first.Datas.size()));
  TNaturalEvLogData second(kDataKindNames[kNaturalEvKind], kNaturalEvCode);
  FUZZ_REQUIRE(GetAdditionalData(&written, &second) == static_cast<int32_t>(first.Datas.size()));
  FUZZ_REQUIRE(second.Datas.size() == first.Datas.size());
  for (size_t i = 0; i < first.Datas.size(); ++i) {
    FUZZ_REQUIRE(second.Datas[i].Depth.Value == Centimetres(first.Datas[i].Depth.Value));
    FUZZ_REQUIRE(second.Datas[i].Value == first.Datas[i].Value);
  }
}

void CheckResistra(TLxXmlNode& element) {
  TResistraDatas first(kDataKindNames[kResistraKind], kResistraCode);
  const int32_t count = GetAdditionalData(&element, &first);
  FUZZ_REQUIRE(count == 0 || count == static_cast<int32_t>(first.Logs.size()));

  TLxXmlNode written(kDataKindNames[kResistraKind]);
  FUZZ_REQUIRE(BuildAdditionalData(&written, &first) == static_cast<int32_t>(first.Logs.size()));
  TResistraDatas second(kDataKindNames[kResistraKind], kResistraCode);
  FUZZ_REQUIRE(GetAdditionalData(&written, &second) == static_cast<int32_t>(first.Logs.size()));
  FUZZ_REQUIRE(second.Logs.size() == first.Logs.size());
  for (size_t i = 0; i < first.Logs.size(); ++i) {
    const TResistraData& a = first.Logs[i];
    const TResistraData& b = second.Logs[i];
    FUZZ_REQUIRE(b.Name == a.Name);
    FUZZ_REQUIRE(b.Datas.size() == a.Datas.size());
    for (size_t k = 0; k < a.Datas.size(); ++k) {
      FUZZ_REQUIRE(b.Datas[k].Depth.Value == Centimetres(a.Datas[k].Depth.Value));
      FUZZ_REQUIRE(b.Datas[k].Resistivity.Value == a.Datas[k].Resistivity.Value);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Read the way the host reads a data element; a document that is not well-formed
  // still gives the tree read up to the fault.
  TLxXmlNode element(u"element");
  XmlFault fault;
  ReadLxTree(std::string_view(reinterpret_cast<const char*>(data), size), element, fault);
  // Every element of the tree as the element of either kind: the fuzzer need not
  // guess the kinds' names or where the data start.
  std::vector<TLxXmlNode*> nodes{&element};
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (const auto& child : nodes[i]->Children) nodes.push_back(child.get());
  }
  for (TLxXmlNode* node : nodes) {
    CheckNaturalEv(*node);
    CheckResistra(*node);
  }
  return 0;
}
