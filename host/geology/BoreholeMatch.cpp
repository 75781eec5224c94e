/*
 * Pairs a borehole name from a BED file with one of the project's names. FoldedBoreholeName
 * normalises a name with Qt (NFKC, case folding) and drops every whitespace character.
 * MatchBorehole first looks for exact equality and, only if none is found, for equality of the
 * folded forms. In both passes Only accepts a single hit.
 */
#include "host/geology/BoreholeMatch.h"

#include <QString>

namespace {

// The one index whose name fits, none for none or several.
template <typename Fits>
std::optional<size_t> Only(const std::vector<std::string>& names, Fits fits) {
  std::optional<size_t> found;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!fits(names[i])) continue;
    // A second hit makes the match ambiguous, so no index is returned.
    if (found) return std::nullopt;
    found = i;
  }
  return found;
}

}  // namespace

std::string FoldedBoreholeName(std::string_view name) {
  const QString folded = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                             .normalized(QString::NormalizationForm_KC)
                             .toCaseFolded();
  QString out;
  out.reserve(folded.size());
  for (const QChar c : folded) {
    if (!c.isSpace()) out.append(c);
  }
  return out.toStdString();
}

std::optional<size_t> MatchBorehole(std::string_view name, const std::vector<std::string>& names) {
  bool any = false;
  for (const std::string& candidate : names) any = any || candidate == name;
  // If any candidate is exactly equal, the folded pass is skipped, even when duplicate exact names
  // make the result empty.
  if (any) return Only(names, [&](const std::string& candidate) { return candidate == name; });
  const std::string folded = FoldedBoreholeName(name);
  // A name that folds to nothing, such as one made only of blanks, pairs with no borehole, even
  // with other blank names.
  if (folded.empty()) return std::nullopt;
  // Each candidate is folded again on every call.
  return Only(names, [&](const std::string& candidate) { return FoldedBoreholeName(candidate) == folded; });
}
