#pragma once

#include <vector>

#include "host/logexport/BoreholeCurves.h"
#include "host/logexport/Room.h"
#include "platform/rtl/String.h"

// What each curve is called in a file, chosen so that the program's own import reads
// every curve back as what it was: the potential as the potential, each resistivity log
// under a name of its own that the import does not take for the potential.

// The ~Curve mnemonics after DEPT, one per curve: SP for the potential; for a
// resistivity log its name, where a blank of any kind, a dot or a colon (which a
// mnemonic cannot hold), a character no LAS line may hold, and a "~" or "#" in front (a
// section, a comment) become "_", an empty name is "_", and a name used before, or one
// the import takes for the potential (SP in any case, 自然電位), gets "_2", "_3", ...;
// with ascii, RES1, RES2, ... instead.
std::vector<String> LasMnemonics(const std::vector<Curve>& curves, bool ascii);

// A curve's name as a LAS description or data field holds it: a character no LAS line
// may hold becomes "_".
String LasFieldText(const String& name);

// The header names of a CSV file, one per curve: 自然電位 for the potential; for a
// resistivity log its name, where a comma, a quote or a character no CSV line may hold
// becomes "_", an empty name is "_", and 自然電位 gets "_2" (or the next number free).
// Repeated names stay: the import keeps columns of one name apart.
std::vector<String> CsvNames(const std::vector<Curve>& curves);
