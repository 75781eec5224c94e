#pragma once

#include <string_view>

#include "platform/rtl/Rtlapi.h"

// Which of the two older Japanese encodings 8-bit text is in.
enum class TLegacyJapanese { ShiftJis, EucJp, Either };

// Text that is not valid EUC-JP is Shift_JIS (code page 932), and so is text without
// a byte above 0x7F. Text valid in EUC-JP and not in Shift_JIS is EUC-JP. Text valid
// in both (EUC-JP kanji and kana are pairs of bytes 0xA1-0xFE, and so are two
// half-width katakana of Shift_JIS) is read both ways, and each reading is scored by
// what real Japanese text holds; the higher score wins, equal scores give Either.
//
// The EUC-JP reading scores +1 for each character of rows 1, 4 and 5 (punctuation, the
// long-vowel mark, hiragana, katakana: bytes 0xA1, 0xA4, 0xA5 and a second byte) and
// -1 for each JIS X 0212 character (0x8F) and user-defined character (rows 85-94);
// kanji and other symbols score 0.
//
// The Shift_JIS reading scores -1 for each user-defined or vendor character (lead
// bytes 0xED-0xEE, 0xF0-0xFC); kanji score 0. (Its full-width kana and symbols, lead
// bytes 0x81-0x84, are never EUC-JP.)
//
// Half-width katakana (bytes 0xA1-0xDF in Shift_JIS, 0x8E and such a byte in EUC-JP)
// score alike in both readings: -1 for each punctuation mark (｡｢｣､･), +1 for each small
// kana or sound mark after a kana that takes it (ｼｮ, ﾃｨ, ｼﾞｪ, ｸﾞ, ﾎﾟ), -1 for one after
// a kana that does not (ｼｫ, ｱﾞ) or after no kana at all, which is also -1 for the
// long-vowel mark ｰ and small ｯ (these follow any kana, and score 0 after one); the
// other kana score 0.
//
// Linear in the bytes, cheap for ASCII, and stops at the first byte that is not EUC-JP.
RTL_API TLegacyJapanese GuessLegacyJapanese(std::string_view bytes);
