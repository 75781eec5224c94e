#pragma once

#include <stdexcept>
#include <string>

#include "host/logexport/BoreholeCurves.h"
#include "host/logexport/Room.h"
#include "platform/rtl/String.h"

enum class CsvEncoding {
  Cp932,  // Shift_JIS as Windows writes it, as the field instruments and older tools do
  Utf8,   // with a byte-order mark
};

// A curve's name that code page 932 cannot hold, or that a reader could not tell from
// another encoding.
class UnencodableNameError : public std::runtime_error {
 public:
  UnencodableNameError(const std::string& what, String name) : std::runtime_error(what), name_(std::move(name)) {}
  const String& Name() const { return name_; }

 private:
  String name_;
};

// A borehole's curves in the layout of the resistivity CSV import, CR LF: the header of
// CsvNames at every other field (name,,name,,自然電位: the potential last), then per line one depth and value
// pair per curve, each curve's readings from the first line on in increasing depth, and
// an empty pair where a curve has no more; a reading without a value has its depth and
// an empty value. Raises UnencodableNameError for a name that Cp932 cannot hold, or
// when the file would not read as Shift_JIS.
std::string CsvFileBytes(const BoreholeCurves& curves, CsvEncoding encoding);
