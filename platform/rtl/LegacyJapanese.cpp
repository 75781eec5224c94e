#include "platform/rtl/LegacyJapanese.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

bool Between(unsigned b, unsigned low, unsigned high) { return b >= low && b <= high; }

// The first byte at or after i that is not ASCII, eight bytes at a time; n when none is.
size_t SkipAscii(const unsigned char* p, size_t i, size_t n) {
  for (uint64_t word; i + 8 <= n; i += 8) {
    std::memcpy(&word, p + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// Shift_JIS writes the half-width katakana U+FF61-U+FF9F as the bytes 0xA1-0xDF.
constexpr unsigned HalfWidthByte(char16_t c) { return c - 0xFEC0u; }

// Each small kana and sound mark with the kana it may follow.
struct TMarkRule {
  char16_t Mark;
  std::u16string_view After;
};
constexpr std::u16string_view kYoonKana = u"ｷｼﾁﾆﾋﾐﾘﾃﾌ";
constexpr TMarkRule kMarkRules[] = {
    {u'ﾞ', u"ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ"},
    {u'ﾟ', u"ﾊﾋﾌﾍﾎ"},
    {u'ｬ', kYoonKana},
    {u'ｭ', kYoonKana},
    {u'ｮ', kYoonKana},
    {u'ｧ', u"ｳｸﾂﾌ"},
    {u'ｨ', u"ｳｸｽﾂﾃﾄﾌ"},
    {u'ｩ', u"ｳﾄﾌ"},
    {u'ｪ', u"ｲｳｷｸｼﾁﾂﾃﾆﾋﾌﾐﾘ"},
    {u'ｫ', u"ｳｸﾂﾌ"},
};

// For each half-width byte (less 0xA0) that is a mark, the kana it may follow as bits
// (kana byte less 0xA0); 0 for the other bytes.
constexpr std::array<uint64_t, 64> MarkTable() {
  std::array<uint64_t, 64> table{};
  for (const TMarkRule& rule : kMarkRules) {
    for (const char16_t kana : rule.After) {
      table[HalfWidthByte(rule.Mark) - 0xA0] |= uint64_t{1} << (HalfWidthByte(kana) - 0xA0);
    }
  }
  return table;
}
constexpr std::array<uint64_t, 64> kMarkTable = MarkTable();

constexpr unsigned kVoicedMark = 0xDE, kSemiVoicedMark = 0xDF, kLongVowel = 0xB0, kSmallTsu = 0xAF;

// The score of half-width byte b after the kana previous (0 for none) and, when that is
// a sound mark, the kana before it.
int HalfWidthScore(unsigned b, unsigned previous, unsigned beforePrevious) {
  if (b <= 0xA5) return -1;  // ｡｢｣､･
  if (b == kLongVowel || b == kSmallTsu) return previous != 0 ? 0 : -1;
  const uint64_t takers = kMarkTable[b - 0xA0];
  if (takers == 0) return 0;
  const bool soundMark = b == kVoicedMark || b == kSemiVoicedMark;
  const bool afterSoundMark = previous == kVoicedMark || previous == kSemiVoicedMark;
  const unsigned kana = soundMark || !afterSoundMark ? previous : beforePrevious;
  return kana != 0 && (takers >> (kana - 0xA0) & 1) != 0 ? 1 : -1;
}

// Scores a run of half-width katakana, one character at a time.
class THalfWidthRun {
 public:
  int Score(unsigned b) {
    const int score = HalfWidthScore(b, previous_, beforePrevious_);
    beforePrevious_ = b >= 0xA6 ? previous_ : 0;
    previous_ = b >= 0xA6 ? b : 0;
    return score;
  }
  void End() { previous_ = beforePrevious_ = 0; }

 private:
  // The kana before, and the one before that; 0 for anything else.
  unsigned previous_ = 0, beforePrevious_ = 0;
};

// The EUC-JP reading's score; nothing when the bytes are not EUC-JP. Sets multiByte
// when there is a byte above 0x7F.
std::optional<int> ScoreEucJp(const unsigned char* p, size_t n, bool& multiByte) {
  int score = 0;
  THalfWidthRun run;
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      i = SkipAscii(p, i, n);
      run.End();
      continue;
    }
    multiByte = true;
    const unsigned b = p[i];
    const auto upper = [&](size_t k, unsigned high) { return i + k < n && Between(p[i + k], 0xA1, high); };
    if (b == 0x8E && upper(1, 0xDF)) {
      score += run.Score(p[i + 1]);  // half-width katakana, as in Shift_JIS
      i += 2;
      continue;
    }
    run.End();
    if (b == 0x8F && upper(1, 0xFE) && upper(2, 0xFE)) {
      --score, i += 3;  // JIS X 0212
    } else if (Between(b, 0xA1, 0xFE) && upper(1, 0xFE)) {
      if (Between(b, 0xA9, 0xAC) || b == 0xAE || b == 0xAF) return std::nullopt;  // rows without characters
      if (b == 0xA1 || b == 0xA4 || b == 0xA5) ++score;
      else if (b >= 0xF5) --score;  // user-defined
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return score;
}

// The Shift_JIS reading's score; nothing when the bytes are not Shift_JIS as code page
// 932 has it.
std::optional<int> ScoreShiftJis(const unsigned char* p, size_t n) {
  int score = 0;
  THalfWidthRun run;
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      i = SkipAscii(p, i, n);
      run.End();
      continue;
    }
    const unsigned b = p[i];
    if (Between(b, 0xA1, 0xDF)) {
      score += run.Score(b);
      ++i;
      continue;
    }
    run.End();
    const bool lead = Between(b, 0x81, 0x84) || Between(b, 0x87, 0x9F) || Between(b, 0xE0, 0xEA) ||
                      Between(b, 0xED, 0xEE) || Between(b, 0xF0, 0xFC);
    if (!lead || i + 1 == n || !(Between(p[i + 1], 0x40, 0x7E) || Between(p[i + 1], 0x80, 0xFC))) return std::nullopt;
    if (b >= 0xED) --score;
    i += 2;
  }
  return score;
}

}  // namespace

TLegacyJapanese GuessLegacyJapanese(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  bool multiByte = false;
  const std::optional<int> euc = ScoreEucJp(p, bytes.size(), multiByte);
  if (!euc || !multiByte) return TLegacyJapanese::ShiftJis;
  const std::optional<int> sjis = ScoreShiftJis(p, bytes.size());
  if (!sjis || *euc > *sjis) return TLegacyJapanese::EucJp;
  return *sjis > *euc ? TLegacyJapanese::ShiftJis : TLegacyJapanese::Either;
}
