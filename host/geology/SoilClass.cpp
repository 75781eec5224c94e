/*
 * Finds the soil or rock kind a layer name ends in by searching the name for every word of every
 * kind. It also gives the word that names a kind.
 */
#include "host/geology/SoilClass.h"

#include <initializer_list>

namespace {

// Each kind's words; the first names the kind.
struct Kind {
  SoilPattern pattern;
  std::initializer_list<const char16_t*> words;
};
// SoilClassName returns a kind's first word. The order of kinds decides only when two words end at
// one place with one length; the earlier kind then keeps it, since the comparison is strict.
const Kind kKinds[] = {
    {SoilPattern::Fill, {u"盛土", u"埋土", u"埋戻し土"}},
    {SoilPattern::Gravel, {u"礫", u"玉石", u"転石", u"ぐり石"}},
    {SoilPattern::Sand, {u"砂"}},
    {SoilPattern::Silt, {u"シルト"}},
    {SoilPattern::Clay, {u"粘土", u"粘性土"}},
    {SoilPattern::Organic, {u"有機質土", u"腐植土", u"泥炭", u"ピート", u"表土"}},
    {SoilPattern::VolcanicAsh, {u"火山灰", u"ローム", u"軽石", u"スコリア"}},
    {SoilPattern::Talus, {u"崖錐", u"崖錐堆積物"}},
    {SoilPattern::Terrace, {u"段丘", u"段丘堆積物"}},
    {SoilPattern::Mudstone, {u"泥岩", u"シルト岩"}},
    {SoilPattern::Sandstone, {u"砂岩"}},
    {SoilPattern::Conglomerate, {u"礫岩"}},
    {SoilPattern::Shale, {u"頁岩"}},
    {SoilPattern::Tuff, {u"凝灰岩", u"凝灰角礫岩"}},
    {SoilPattern::Chert, {u"チャート"}},
    {SoilPattern::Limestone, {u"石灰岩"}},
    {SoilPattern::Granite, {u"花崗岩", u"花こう岩", u"閃緑岩", u"斑れい岩", u"花崗閃緑岩"}},
    {SoilPattern::Andesite, {u"安山岩", u"流紋岩", u"デイサイト"}},
    {SoilPattern::Basalt, {u"玄武岩"}},
    {SoilPattern::Schist, {u"片岩", u"粘板岩", u"千枚岩", u"片麻岩"}},
    {SoilPattern::Serpentinite, {u"蛇紋岩"}},
    {SoilPattern::Rock, {u"岩"}},
};

}  // namespace

SoilPattern PatternOfSoil(const QString& name) {
  // The kind whose word ends last in the name is its main word, and at one end the
  // longer word (泥岩 over 泥, 火山灰質粘土 is a clay, 凝灰角礫岩 a tuff).
  SoilPattern found = SoilPattern::None;
  qsizetype bestEnd = -1, bestLength = 0;
  for (const Kind& kind : kKinds) {
    for (const char16_t* word : kind.words) {
      const QString text = QString::fromStdU16String(word);
      // lastIndexOf takes a word's latest occurrence. In "シルト混じり砂", シルト ends at 3 and 砂 at 7, so
      // the result is Sand. In "砂岩", 砂岩 and 岩 both end at 2, and the longer 砂岩 gives Sandstone.
      const qsizetype at = name.lastIndexOf(text);
      if (at < 0) continue;
      const qsizetype end = at + text.size();
      if (end > bestEnd || (end == bestEnd && text.size() > bestLength)) {
        found = kind.pattern;
        bestEnd = end;
        bestLength = text.size();
      }
    }
  }
  // None when no word of any kind occurs in the name.
  return found;
}

QString SoilClassName(SoilPattern pattern) {
  for (const Kind& kind : kKinds) {
    if (kind.pattern == pattern) return QString::fromStdU16String(*kind.words.begin());
  }
  // Empty for None or for any pattern not in the table.
  return QString();
}
