/*
 * Pairs BED files with the project's boreholes by passing three sources through one Pairing in a
 * fixed order: files given by hand, then the kept pairing file, then a delivery. Each source hands
 * its read files to Give. Give records the first file for a borehole in paired and marks any later
 * one PassedOver. used_ remembers each given file by its canonical path, so a delivery skips that
 * file. Result moves the whole pairing out once every source is done.
 */
#include "host/geology/BedPairing.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "host/files/NativePath.h"
#include "host/geology/BedDelivery.h"
#include "host/geology/BedReader.h"
#include "host/geology/BoreholeMatch.h"
#include "host/geology/GeologyPairing.h"

namespace fs = std::filesystem;

namespace {

// What tells whether two paths name one file.
std::string Identity(const std::string& path) {
  std::error_code error;
  // weakly_canonical resolves the parts of the path that exist. On an error the path is kept as
  // given, so two spellings of one file would then count as two.
  const fs::path canonical = fs::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

class Pairing {
 public:
  explicit Pairing(const std::vector<std::string>& names) : names_(names) {}

  // Reads the source; the file it is, or why not.
  static BedPairingFile Read(BedOrigin origin, const BedSource& source) {
    // The file starts as Unread with no geology and borehole 0. Only a BedError is caught; any
    // other exception leaves the pairing.
    BedPairingFile file{origin, BedFate::Unread, source.name, nullptr, 0, {}};
    try {
      file.geology = std::make_shared<const BedBorehole>(ReadBedSource(source));
    } catch (const BedError& error) {
      file.problem = error.what();
    }
    return file;
  }

  bool Has(size_t borehole) const { return pairing_.paired.contains(borehole); }
  bool Used(const std::string& path) const { return used_.contains(Identity(path)); }

  // Gives the borehole the file read, unless it has one.
  void Give(size_t borehole, BedPairingFile file) {
    if (file.geology) {
      file.borehole = borehole;
      file.fate = Has(borehole) ? BedFate::PassedOver : BedFate::Paired;
      if (file.fate == BedFate::Paired) {
        // paired holds the file's index in files, which is files.size() before the push below.
        // With two files met already, for example, the borehole points at index 2.
        pairing_.paired[borehole] = pairing_.files.size();
        used_.insert(Identity(file.path));
      }
    }
    pairing_.files.push_back(std::move(file));
  }

  void Add(BedPairingFile file) { pairing_.files.push_back(std::move(file)); }

  void Kept(const std::string& project) {
    std::string warning;
    // The kept pairing is used whole or not at all: any warning or problem returns before a single
    // file is given.
    const GeologyPairing kept = ReadGeologyPairing(project, warning);
    if (!warning.empty()) {
      pairing_.keptWarning = warning;
      return;
    }
    std::vector<std::string> problems;
    std::vector<std::pair<size_t, BedPairingFile>> read;
    for (const auto& [name, path] : kept) {
      const auto found = std::find(names_.begin(), names_.end(), name);
      if (found == names_.end()) {
        problems.push_back("ボーリング " + name + " はプロジェクトにありません");
        continue;
      }
      BedPairingFile file = Read(BedOrigin::Kept, {path, std::nullopt, std::nullopt});
      if (!file.geology) problems.push_back(Shown(file.problem));
      // The borehole index is the name's position in names_; with duplicate names, find picks the
      // first.
      read.emplace_back(static_cast<size_t>(found - names_.begin()), std::move(file));
    }
    if (!problems.empty()) {
      std::string joined;
      for (const std::string& problem : problems) joined += (joined.empty() ? "" : "、") + problem;
      pairing_.keptWarning = "ボーリング交換用データの対応ファイル " + Shown(GeologyPairingPath(project)) +
                             " を使えません: " + joined + "。柱状図は表示しません";
      return;
    }
    // A borehole given its file by hand keeps it, unsaid.
    for (auto& [borehole, file] : read) {
      // A kept file for such a borehole is dropped and never appears in files.
      if (!Has(borehole)) Give(borehole, std::move(file));
    }
  }

  void Delivery(const std::vector<std::string>& paths, const std::function<void(size_t, size_t)>& progress) {
    const auto tell = [&progress](size_t done, size_t total) {
      if (progress) progress(done, total);
    };
    std::vector<BedSource> sources;
    for (size_t i = 0; i < paths.size(); ++i) {
      tell(i, paths.size());
      const std::string& path = paths[i];
      // A path that is not there, or a folder that cannot be listed, is refused as a
      // whole; what lies within is said one by one.
      std::error_code error;
      const bool there = fs::exists(path, error);
      // Listing it once tells whether it can be listed.
      if (there && fs::is_directory(path, error)) const fs::directory_iterator listed(path, error);
      // The error may come from exists, is_directory or the listing. A refusal returns at once,
      // but problems already added for earlier paths stay in files.
      if (!there || error) {
        pairing_.refused = "ボーリング交換用データのフォルダ " + Shown(path) + " を読めません" +
                           (error ? ": " + error.message() : std::string());
        return;
      }
      std::vector<std::string> problems;
      std::vector<BedSource> listed = ListBedDelivery(path, problems);
      for (std::string& problem : problems) {
        Add({BedOrigin::Delivery, BedFate::Unread, path, nullptr, 0, std::move(problem)});
      }
      if (listed.empty()) {
        pairing_.refused = Shown(path) + " にはボーリング交換用データ (BED*.XML) がありません";
        return;
      }
      for (BedSource& source : listed) sources.push_back(std::move(source));
    }
    // Files are read only after every path has been listed, so a refused delivery reads no file.
    // Progress restarts, counting sources instead of paths.
    for (size_t i = 0; i < sources.size(); ++i) {
      tell(i, sources.size());
      BedSource& source = sources[i];
      // A file already given by hand or kept is skipped and leaves no record.
      if (Used(source.name)) continue;
      BedPairingFile file = Read(BedOrigin::Delivery, source);
      source.bytes.reset();  // read: its bytes are no longer needed
      if (!file.geology) {
        Add(std::move(file));
      } else if (!file.geology->boreholeName) {
        file.fate = BedFate::Unnamed;
        Add(std::move(file));
      } else if (const std::optional<size_t> match = MatchBorehole(*file.geology->boreholeName, names_)) {
        Give(*match, std::move(file));
      } else {
        file.fate = BedFate::Unmatched;
        Add(std::move(file));
      }
    }
  }

  // This works only on an rvalue: call it once, last, after every source has been fed.
  BedPairing Result() && { return std::move(pairing_); }

 private:
  // Held by reference: the Pairing lives only inside PairBedFiles, within the caller's names.
  const std::vector<std::string>& names_;
  BedPairing pairing_;
  std::set<std::string> used_;  // the files given, as Identity names them
};

}  // namespace

BedPairing PairBedFiles(const BedPairingSources& sources, const std::vector<std::string>& names) {
  Pairing pairing(names);
  for (const auto& [borehole, path] : sources.byHand) {
    if (pairing.Has(borehole)) {
      // A second hand-given file for the same borehole is passed over without being read, so its
      // geology stays null.
      pairing.Add({BedOrigin::ByHand, BedFate::PassedOver, path, nullptr, borehole, {}});
    } else {
      pairing.Give(borehole, Pairing::Read(BedOrigin::ByHand, {path, std::nullopt, std::nullopt}));
    }
  }
  // Hand-given files are in place before Kept and the delivery run their Has and Used checks,
  // which is how they take precedence.
  if (sources.project) pairing.Kept(*sources.project);
  if (!sources.delivery.empty()) pairing.Delivery(sources.delivery, sources.progress);
  return std::move(pairing).Result();
}
