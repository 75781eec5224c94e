#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/geology/Room.h"

// The management file of an electronic delivery's boring data (BORING/BORING.XML): per
// borehole, its name and the name of its BED file, in the delivery's order. Read
// strictly (the host's XML scanner, the encoding its declaration names) but by shape,
// not by the names of one version: every element with a child ボーリング名 and a child
// whose text is a file name ending in .XML pairs the two.
struct ManagedBorehole {
  std::string fileName;  // as written, without folders (BED0001.XML)
  std::string boreholeName;
};

// The boreholes the file names, in its order; none for a file that cannot be read or is
// not well-formed (a delivery without its management file is read all the same).
std::vector<ManagedBorehole> ReadBoringManagement(std::string_view bytes);
