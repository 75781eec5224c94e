#pragma once

#include <string_view>
#include <vector>

#include "platform/rtl/String.h"
#include "viewer/Layer.h"
#include "viewer/dialogs/Resistivitycsv.h"

// Well logs in the Canadian Well Logging Society's ASCII format, versions 1.2 and 2.0,
// read into the same columns as a resistivity CSV file, so that the import converts
// both alike.

// True when the first line of bytes that is neither blank nor a comment ("#") starts
// with the tilde of a LAS section (~V, ~W, ~C, ~P, ~O or ~A): files from the field do
// not always begin with ~V. Looks no further than that line; bytes behind a UTF-16 mark
// are read as UTF-16.
bool IsLasFile(std::string_view bytes);

// Reads the LAS file held in bytes into columns (emptied first); path is only for the
// messages. ~V must come before ~A, wherever it stands. The first curve of ~C is the
// depth (metres: M, METER, METRE, METERS, METRES; feet: FT, F, FEET, FOOT; in brackets
// or not, any case; feet become metres, 0.3048 exactly). The potential is the curve
// named SP (any case) or 自然電位, else the first curve in MV whose description says
// spontaneous potential (自然電位, "spontaneous"); it becomes the column named
// kPotentialColumnName. Each curve with a resistivity unit (OHMM, OHM.M, OHM-M, OHM/M,
// OHMS/M, OHM-METER, Ω·M, in any case) becomes a column named after its mnemonic, in
// file order; other curves are left out. A value equal to the NULL of ~W is no
// reading; a value in exponent form becomes its plain decimal text; wrapped records
// (WRAP YES) are joined; a data section whose every line splits at commas (and only
// there) into one value per curve is read at its commas. Lines of the sections and
// items the import does not use are read past, also when they are not of the form
// "MNEM.UNIT DATA : DESCRIPTION". A column's ColumnIndex is its curve's position in ~C.
//
// Returns true when the layout is sound and the file holds at least one point; then a
// curve in MV that is not the potential, or one whose unit is empty or not known (it
// may be a resistivity), is named in one message, a note. Otherwise returns false with
// an empty list after one message that starts with path and names the line at fault
// (for a file without readings, also the curves left out).
bool ReadLasFileBytes(const String& path, std::string_view bytes, std::vector<TCsvLogColumn>& columns);
