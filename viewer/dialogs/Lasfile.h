#pragma once

#include <string_view>
#include <vector>

#include "platform/rtl/String.h"
#include "viewer/dialogs/Resistivitycsv.h"

// Well logs in the Canadian Well Logging Society's ASCII format, versions 1.2 and 2.0,
// read into the same columns as a resistivity CSV file, so that the import converts
// both alike.

// True when the first line of bytes that is neither blank nor a comment ("#") starts
// with "~V": the version section a LAS file must begin with. Looks no further than that
// line; bytes behind a UTF-16 mark are read as UTF-16.
bool IsLasFile(std::string_view bytes);

// Reads the LAS file held in bytes into columns (emptied first); path is only for the
// messages. The first curve of ~C is the depth (unit M, FT or F; feet become metres,
// 0.3048 exactly). The curve SP, or any curve in MV, becomes the column named
// kPotentialColumnName; each curve with a resistivity unit (OHMM, OHM.M, OHM-M, Ω·M, in
// any case) becomes a column named after its mnemonic, in file order; other curves are
// left out. A value equal to the NULL of ~W is no reading; a value in exponent form
// becomes its plain decimal text; wrapped records (WRAP YES) are joined. A column's
// ColumnIndex is its curve's position in ~C.
//
// Returns true when the layout is sound and the file holds at least one point.
// Otherwise returns false with an empty list after one message that starts with path
// and names the line at fault.
bool ReadLasFileBytes(const String& path, std::string_view bytes, std::vector<TCsvLogColumn>& columns);
