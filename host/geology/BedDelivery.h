#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/geology/BedBorehole.h"
#include "host/geology/Room.h"

// Boring exchange data as the field delivers it: single BED files, the folders of an
// electronic delivery (BORING/DATA/BED0001.XML …, found at any depth), and zip files
// (downloads from the national archive, or a delivery packed; see BedZip). A zip file is
// taken as a folder: its entries are named by the archive's path, "/" and the entry's
// name (site.zip/BORING/DATA/BED0001.XML), and such a name reads the entry again.
// Names are the bytes the system gives.

// One BED file of a delivery: how it is named, for an entry of a zip file its bytes, and
// the borehole's name when the delivery's management file gives it.
struct BedSource {
  std::string name;
  std::optional<std::string> bytes;
  std::optional<std::string> managedName;
};

// The BED files (*.XML, *.xml; not the management file BORING.XML) of path: a folder,
// searched to any depth without following links to folders; a zip file; or the file
// itself. Those the management file (BoringManagement; the first BORING.XML by path)
// names come first, in its order and with its names; the others follow in name order
// ignoring case. What cannot be taken (an entry of a zip file that
// is unsafe, a folder that cannot be listed) is one line each in problems; an entry of a
// folder that is no regular file is given, so that reading it names it.
std::vector<BedSource> ListBedDelivery(const std::string& path, std::vector<std::string>& problems);

// Reads one BED file of a delivery (ReadBedFile, ParseBed); a name within a zip file reads
// the entry from the zip file. A file without a ボーリング名 takes the management file's.
// Raises BedError.
BedBorehole ReadBedSource(const BedSource& source);

// The same for a name alone: a file, or an entry of a zip file (as the pairing keeps it).
BedBorehole ReadBedPath(const std::string& path);

// True when the name is a regular file, or an entry of a zip file that the archive holds
// and gives (BedZip): what ReadBedPath would find.
bool BedPathIsThere(const std::string& path);
