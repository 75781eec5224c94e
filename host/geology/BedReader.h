#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/geology/BedBorehole.h"
#include "host/geology/Room.h"

// Reads boring exchange data: a BED*.XML file of DTD version 2.10, 3.00 or 4.00, in the
// encoding its declaration names (Shift_JIS is read as code page 932). The file is
// scanned by the host's strict XML scanner; its DOCTYPE's DTD is never read or fetched.
// The elements are taken by the names each version gives them (README, "Boring exchange
// data"); everything else in the file is passed over.

// A BED file that cannot be used; the message names the file and says why.
class BedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest BED file read: real ones hold a few hundred kilobytes.
constexpr uint64_t kMostBedBytes = 64 << 20;

// Raises BedError for a file that cannot be read, is larger than kMostBedBytes, is not in a known encoding, is not
// well-formed, is not boring exchange data of a known version, or holds no layer.
BedBorehole ReadBedFile(const std::string& path);

// The same for a file's bytes; name is how messages call the file.
BedBorehole ParseBed(std::string_view bytes, const std::string& name);

// What the reader left out of the BED file at path (BedBorehole::problems), for the user:
// a line naming the file, then one indented line each. Empty when nothing was left out.
std::string ProblemsText(const std::string& path, const BedBorehole& borehole);
