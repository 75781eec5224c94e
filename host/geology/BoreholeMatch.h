#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geology/Room.h"

// Which of the project's boreholes a BED file's borehole name means. Names are UTF-8.

// The name as the loose comparison sees it: compatibility forms folded (full-width
// letters and digits to half width, half-width kana to full width), case folded, and
// every blank removed.
std::string FoldedBoreholeName(std::string_view name);

// The index in names of the borehole called name: the one name equal to it, else the one
// equal to it after folding. None when no name matches, or when several match at the
// first step that finds any: a pairing is never guessed.
std::optional<size_t> MatchBorehole(std::string_view name, const std::vector<std::string>& names);
