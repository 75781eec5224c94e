// The host's XML scanner and libxml2 on the same text, read as UTF-8: both must call it
// well-formed or both refuse it, apart from the departures the README lists (Fuzzing),
// each recognised below. libxml2 reads with the network off, loads no DTD and no
// external entity, substitutes no entity and prints nothing.
#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Require.h"
#include "host/projectfile/XmlScanner.h"

namespace {

class Ignore final : public XmlHandler {
 public:
  void StartElement(std::string_view, const std::vector<XmlAttribute>&, size_t, size_t, bool) override {}
  void EndElement(std::string_view, size_t, size_t) override {}
  void Text(std::string_view) override {}
};

// What libxml2 made of one text.
struct Verdict {
  bool wellFormed = false;
  int firstFatal = 0;  // the code of the first fatal error, 0 when none
  int firstInt = 0;    // its number (for a content model too deep: the depth)
  bool externalSubset = false;
  bool parameterReferences = false;
  bool internalParameterEntity = false;    // a declared internal one was referenced: libxml2 read its text
  bool undeclaredParameterEntity = false;  // one was referenced that is not declared
};

Verdict* current = nullptr;

void OnError(void*, xmlErrorPtr error) {
  if (current != nullptr && error->level == XML_ERR_FATAL && current->firstFatal == 0) {
    current->firstFatal = error->code;
    current->firstInt = error->int1;
  }
}

xmlEntityPtr OnParameterEntity(void* context, const xmlChar* name) {
  xmlEntityPtr entity = xmlSAX2GetParameterEntity(context, name);
  if (entity == nullptr) {
    current->undeclaredParameterEntity = true;
  } else if (entity->etype == XML_INTERNAL_PARAMETER_ENTITY) {
    current->internalParameterEntity = true;
  }
  return entity;
}

xmlParserInputPtr LoadNothing(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// XML_PARSE_HUGE lifts libxml2's limits on names, texts and nesting that a fuzz input
// could reach; its limit on content models stays (a departure below).
constexpr int kOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE;

Verdict Libxml2(std::string_view text) {
  Verdict verdict;
  current = &verdict;
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  FUZZ_REQUIRE(context != nullptr);
  context->sax->getParameterEntity = OnParameterEntity;
  // The encoding given overrides what the text declares: the host scans the text it is
  // given as UTF-8, after decoding the file.
  xmlDocPtr document =
      xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", kOptions);
  verdict.wellFormed = document != nullptr && context->wellFormed;
  verdict.externalSubset = context->hasExternalSubset != 0;
  verdict.parameterReferences = context->hasPErefs != 0;
  xmlFreeDoc(document);
  xmlFreeParserCtxt(context);
  current = nullptr;
  return verdict;
}

// libxml2 refuses, the host accepts.
bool LibxmlDeparts(const Verdict& libxml2) {
  // libxml2 expands an internal parameter entity referenced between declarations and
  // checks what it holds; the host expands nothing.
  if (libxml2.internalParameterEntity) return true;
  // A parameter entity referenced but not declared: XML 1.0 makes that a validity
  // constraint once the subset refers to one; libxml2 refuses it.
  if (libxml2.firstFatal == XML_ERR_UNDECLARED_ENTITY && libxml2.undeclaredParameterEntity) return true;
  // A fragment identifier in an entity's system identifier: XML 1.0 calls it an error a
  // processor may report, not a fault of form; libxml2 refuses it.
  if (libxml2.firstFatal == XML_ERR_URI_FRAGMENT) return true;
  // libxml2 follows content models by recursion and stops at 2048 nested groups.
  return libxml2.firstFatal == XML_ERR_ELEMCONTENT_NOT_FINISHED && libxml2.firstInt > 2048;
}

// Changes text where the host refused it for a departure, so that the rest can be
// scanned; false when the fault is none.
bool Repair(std::string& text, const XmlFault& fault, const Verdict& libxml2) {
  const std::string_view reason = fault.reason;
  const std::string_view at = std::string_view(text).substr(fault.offset);
  // libxml2 needs no white space between <!DOCTYPE and the name, nor between the XML
  // declaration's encoding and standalone.
  if (reason == "DOCTYPE の後に空白が必要です" ||
      (reason.starts_with("XML 宣言が正しくありません") && at.starts_with("standalone"))) {
    text.insert(fault.offset, " ");
    return true;
  }
  // libxml2 reads an internal subset that follows the DOCTYPE's '>' at once, as if it
  // stood before it.
  if (reason == "ルート要素の前に文字があります" && at.starts_with('[') && fault.offset > 0 &&
      text[fault.offset - 1] == '>') {
    text.erase(fault.offset - 1, 1);
    return true;
  }
  // libxml2 takes an NDATA without the notation's name.
  if (reason == "NDATA の後の記法名が正しくありません") {
    text.insert(fault.offset, "n");
    return true;
  }
  // libxml2 takes the version "1." without a digit after the point.
  if (reason == "XML 宣言の version が正しくありません" && (at.starts_with("1.\"") || at.starts_with("1.'"))) {
    text.insert(fault.offset + 2, "0");
    return true;
  }
  // The host expands no entity but the five predefined ones: it refuses a reference to
  // any other. An undeclared one libxml2 takes for a validity error where an external
  // subset or a parameter entity may declare it (or declared it, in one it expanded).
  const bool declared = reason.starts_with("実体参照 &") && reason.ends_with("; には対応していません");
  const bool undeclared = reason.starts_with("実体 ") && reason.ends_with(" が定義されていません") &&
                          (libxml2.externalSubset || libxml2.parameterReferences);
  if (declared || undeclared) {
    const size_t semicolon = text.find(';', fault.offset);
    FUZZ_REQUIRE(semicolon != std::string::npos);
    text.erase(fault.offset, semicolon + 1 - fault.offset);
    return true;
  }
  return false;
}

// The host refuses, libxml2 accepts: the host must accept the text once every fault of
// a departure is repaired. Each repair removes a reference or mends a fault in the
// prolog, which the scan then passes, so the loop ends.
bool HostDeparts(std::string_view text, const Verdict& libxml2) {
  // libxml2 takes a NUL byte after the root element for the end of the text; to the host
  // it is a character XML does not allow.
  std::string repaired(text.substr(0, text.find('\0')));
  for (;;) {
    Ignore ignore;
    XmlFault fault;
    if (ScanXml(repaired, ignore, fault)) return true;
    if (!Repair(repaired, fault, libxml2)) return false;
  }
}

// Says how the two differ, before the run stops.
void Explain(bool host, const XmlFault& fault, const Verdict& libxml2) {
  if (host) {
    std::fprintf(stderr, "host: well-formed; libxml2: refused, first fatal error %d (%d)\n", libxml2.firstFatal,
                 libxml2.firstInt);
  } else {
    std::fprintf(stderr, "host: %d:%d %s; libxml2: well-formed\n", fault.line, fault.column, fault.reason.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlInitParser();
  xmlSetExternalEntityLoader(LoadNothing);
  xmlSetStructuredErrorFunc(nullptr, OnError);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT_MAX) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Ignore ignore;
  XmlFault fault;
  const bool host = ScanXml(text, ignore, fault);
  FUZZ_REQUIRE(host || (fault.offset <= size && fault.line >= 1 && fault.column >= 1 && !fault.reason.empty()));

  const Verdict libxml2 = Libxml2(text);
  if (host == libxml2.wellFormed) return 0;
  const bool departure = host ? LibxmlDeparts(libxml2) : HostDeparts(text, libxml2);
  if (!departure) Explain(host, fault, libxml2);
  FUZZ_REQUIRE(departure);
  return 0;
}
