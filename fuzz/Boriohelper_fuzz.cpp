// Number texts as the element readers meet them: TFixFloat::SetText, IsNumericText,
// ReadFixFloat and ReadDepth on arbitrary text. Nothing crashes, no exception leaves
// the two readers, and a value that was read writes back to a text that reads to the
// same value (a depth writes whole centimetres, so it reads back cut to them).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/Require.h"
#include "lib/Bordataobject.h"
#include "lib/Boriohelper.h"
#include "lib/Lxxmldata.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The text as UTF-8, or as raw UTF-16 code units (lone surrogates and all).
String TextOf(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return FromUtf8(input.ConsumeRemainingBytesAsString());
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  String text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return text;
}

// An element with one child "v" holding text, and a reader standing on that child.
struct OneChild {
  explicit OneChild(const String& text) {
    AddTextChild(&element, u"v", text);
    FUZZ_REQUIRE(reader.MoveTo(u"v", String()));
  }
  TLxXmlNode element{u"e"};
  TElementReader reader{&element, false};
};

template <class Read>
auto ReadWithoutThrowing(const String& text, Read read) {
  OneChild child(text);
  try {
    return read(child.reader);
  } catch (...) {
    FUZZ_REQUIRE(!"an exception left ReadFixFloat or ReadDepth");
    throw;
  }
}

TFixFloat ReadFixFloatText(const String& text, uint16_t decimals) {
  return ReadWithoutThrowing(text, [&](const TElementReader& r) { return ReadFixFloat(r, decimals); });
}

TDepth ReadDepthText(const String& text) {
  return ReadWithoutThrowing(text, [](const TElementReader& r) { return ReadDepth(r); });
}

// The depth as it is written: cut towards zero to whole centimetres.
int32_t Centimetres(int32_t value) { return value / 1000 * 1000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const auto decimals = input.ConsumeIntegralInRange<uint16_t>(1, 8);
  const String text = TextOf(input);

  const bool numeric = IsNumericText(text);

  // SetText raises only the conversion error, and then keeps the value it had.
  constexpr int32_t kBefore = 12345;
  TFixFloat set(decimals, kBefore, 0x202);
  bool converted = true;
  try {
    set.SetText(text);
  } catch (const EConvertError&) {
    converted = false;
    FUZZ_REQUIRE(set.Value == kBefore);
  }
  if (converted && set.HasValue()) {
    TFixFloat again(decimals, NO_VALUE, 0x202);
    again.SetText(set.GetText());
    FUZZ_REQUIRE(again.Value == set.Value);
  }

  const TFixFloat number = ReadFixFloatText(text, decimals);
  FUZZ_REQUIRE(number.Decimals == decimals);
  if (number.HasValue()) {
    // What the reader took is a number, read as SetText reads it.
    FUZZ_REQUIRE(numeric);
    FUZZ_REQUIRE(converted && set.Value == number.Value);
    const String written = number.GetText();
    FUZZ_REQUIRE(IsNumericText(written));
    FUZZ_REQUIRE(ReadFixFloatText(written, decimals).Value == number.Value);
  }

  const TDepth depth = ReadDepthText(text);
  FUZZ_REQUIRE(depth.Decimals == 5);
  if (depth.HasValue()) {
    FUZZ_REQUIRE(numeric);
    FUZZ_REQUIRE(ReadFixFloatText(text, 5).Value == depth.Value);
    const String written = depth.GetText();
    FUZZ_REQUIRE(IsNumericText(written));
    const TDepth reread = ReadDepthText(written);
    FUZZ_REQUIRE(reread.Value == Centimetres(depth.Value));
    // Not the same text: a depth a little below zero writes as -0.00, which reads as 0.
    FUZZ_REQUIRE(ReadDepthText(reread.GetText()).Value == reread.Value);
  } else {
    FUZZ_REQUIRE(depth.GetText().empty());
  }
  return 0;
}
