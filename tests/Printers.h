#pragma once

#include <ostream>

#include "lib/Bordataobject.h"
#include "platform/rtl/String.h"

// gtest printers: a failing value shows as its text (12.34), not as raw bytes.

inline void PrintTo(const TFixFloat& value, std::ostream* os) {
  if (value.HasValue()) {
    *os << ToUtf8(value.GetText());
  } else {
    *os << "(no value)";
  }
  *os << " [Value " << value.Value << ", " << value.Decimals << " decimals]";
}

// The template printer would win over the base-class overload for a TDepth.
inline void PrintTo(const TDepth& value, std::ostream* os) {
  PrintTo(static_cast<const TFixFloat&>(value), os);
}
