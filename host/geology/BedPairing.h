#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/geology/BedBorehole.h"
#include "host/geology/Room.h"

// Which BED file belongs to which of the project's boreholes: one rule for the window and
// every command (README, "Boring exchange data"). Sources are taken in this order, and a
// borehole keeps the first file it is given:
//   - files given by hand for a borehole (--pair);
//   - the pairing file beside the project (GeologyPairing), whole or not at all: one that
//     cannot be read, names a borehole the project does not have, or a BED file that is
//     not there or cannot be read pairs nothing, and says so once;
//   - a delivery: files, folders and zip files (ListBedDelivery), each file belonging to
//     the borehole its ボーリング名 matches (MatchBorehole); a file without a name, or whose
//     name fits no borehole or several, is never paired on a guess. A path of the delivery
//     that is not there, cannot be listed or holds no BED file refuses the whole delivery.
// A file given already (the same file by another name too) is not taken again.

// What became of one BED file.
enum class BedFate {
  Paired,      // it belongs to `borehole`
  Unread,      // it cannot be read, or a part of the delivery cannot be taken: `problem` says why
  Unnamed,     // it names no borehole
  Unmatched,   // its ボーリング名 fits no borehole of the project, or several
  PassedOver,  // it belongs to `borehole`, which has another file already
};

// Where a file came from.
enum class BedOrigin { ByHand, Kept, Delivery };

struct BedPairingFile {
  BedOrigin origin = BedOrigin::Delivery;
  BedFate fate = BedFate::Unread;
  std::string path;  // a file, or an entry of a zip file (dl.zip/BORING/DATA/BED0001.XML)
  std::shared_ptr<const BedBorehole> geology;  // none when unread
  size_t borehole = 0;                         // Paired, PassedOver
  std::string problem;                         // Unread
};

struct BedPairingSources {
  std::vector<std::pair<size_t, std::string>> byHand;  // a borehole's index, its BED file
  std::optional<std::string> project;                  // whose pairing file is read
  std::vector<std::string> delivery;
  // Told how far the delivery has come: its paths listed, then its files read (done of
  // total, each time anew). What it raises passes through, so a long read can be stopped.
  std::function<void(size_t done, size_t total)> progress;
};

struct BedPairing {
  std::vector<BedPairingFile> files;  // every file met, in order
  std::map<size_t, size_t> paired;    // a borehole's index to its file in files
  std::string keptWarning;            // why the pairing file pairs nothing; empty when it is used
  std::string refused;                // why the delivery pairs nothing; empty when it is used
};

// Pairs the sources' BED files with the boreholes called names (UTF-8, the project's order).
BedPairing PairBedFiles(const BedPairingSources& sources, const std::vector<std::string>& names);
