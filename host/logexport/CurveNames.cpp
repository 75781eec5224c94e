/*
 * Derives the name each curve gets in a LAS or CSV file. LasMnemonics and CsvNames first map every
 * curve to a candidate: the potential gets a fixed name, and each log goes through Replaced, which
 * turns unwritable and format-specific characters into "_". Both then pass the list, with
 * LogFlags, to Distinct, which renumbers only resistivity logs that clash with a reserved name or,
 * for LAS, with an earlier log's name. The potential's own name is never renumbered.
 */
#include "host/logexport/CurveNames.h"

#include <QChar>
#include <algorithm>
#include <functional>
#include <set>

#include "platform/rtl/IntConvert.h"

namespace {

constexpr char16_t kPotentialName[] = u"自然電位";

// What the import refuses anywhere in a file (see IsForbiddenCharacter of the viewer's
// reader), or what would break the line apart.
bool Unwritable(char16_t c) {
  // Refused are C0 controls other than tab, the range 0x7F to 0x9F, the line and paragraph
  // separators, and 0xFFFE and 0xFFFF.
  return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c >= 0xFFFE;
}

String Replaced(const String& name, const std::function<bool(char16_t)>& replace) {
  String out = name;
  for (char16_t& c : out) {
    if (Unwritable(c) || replace(c)) c = u'_';
  }
  return out;
}

String Upper(const String& text) {
  String out = text;
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return out;
}

String Numbered(const String& name, int number) { return name + u"_" + IntToStr(number); }

// Each name of a resistivity log that reserved() or one before it already holds gets
// the first "_N" that no other name holds.
std::vector<String> Distinct(std::vector<String> names, const std::vector<bool>& isLog,
                             const std::function<bool(const String&)>& reserved, bool repeatsAllowed) {
  // taken starts with every candidate, later ones and the potential's included, so a suffix never
  // lands on a name some curve holds. With logs "A", "A", "A_2" and no repeats allowed, the second
  // "A" skips "A_2" and becomes "A_3".
  std::set<String> taken(names.begin(), names.end());
  std::set<String> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    // seen only ever holds log names, since potentials are skipped here.
    if (!isLog[i]) continue;
    const bool clash = reserved(names[i]) || (!repeatsAllowed && seen.count(names[i]) != 0);
    if (clash) {
      int number = 2;
      while (taken.count(Numbered(names[i], number)) != 0 || reserved(Numbered(names[i], number))) ++number;
      names[i] = Numbered(names[i], number);
      taken.insert(names[i]);
    }
    seen.insert(names[i]);
  }
  return names;
}

std::vector<bool> LogFlags(const std::vector<Curve>& curves) {
  std::vector<bool> flags;
  for (const Curve& curve : curves) flags.push_back(!curve.potential);
  return flags;
}

}  // namespace

std::vector<String> LasMnemonics(const std::vector<Curve>& curves, bool ascii) {
  std::vector<String> names;
  int resistivity = 0;
  for (const Curve& curve : curves) {
    if (curve.potential) {
      names.push_back(u"SP");
    } else if (ascii) {
      // The ascii form numbers logs in order and ignores their names; potentials do not advance
      // the count.
      names.push_back(u"RES" + IntToStr(++resistivity));
    } else {
      String name = Replaced(curve.name, [](char16_t c) {
        return c == u'.' || c == u':' || QChar(c).isSpace();
      });
      // Replaced keeps the length, so only an empty curve name ends up empty here.
      if (name.empty()) name = u"_";
      if (name.front() == u'~' || name.front() == u'#') name.front() = u'_';
      names.push_back(std::move(name));
    }
  }
  // Upper folds only ASCII letters, so a log named "sp" or "Sp" clashes and becomes "sp_2".
  const auto reserved = [](const String& name) { return Upper(name) == u"SP" || name == kPotentialName; };
  return Distinct(std::move(names), LogFlags(curves), reserved, false);
}

String LasFieldText(const String& name) {
  return Replaced(name, [](char16_t) { return false; });
}

std::vector<String> CsvNames(const std::vector<Curve>& curves) {
  std::vector<String> names;
  for (const Curve& curve : curves) {
    String name = curve.potential ? String(kPotentialName)
                                  : Replaced(curve.name, [](char16_t c) { return c == u',' || c == u'"'; });
    names.push_back(name.empty() ? String(u"_") : std::move(name));
  }
  const auto reserved = [](const String& name) { return name == kPotentialName; };
  // With repeats allowed, a log is renumbered only when it equals 自然電位.
  return Distinct(std::move(names), LogFlags(curves), reserved, true);
}
