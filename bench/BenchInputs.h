// Deterministic inputs for the benchmarks: Japanese text in code page 932
// drawn from a fixed vocabulary in a seeded random order, pure ASCII text of
// the same kind, and a settings file. Everything is generated in memory, so
// no data files are needed and every run measures the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrova::bench {

// One text in two forms: code page 932 bytes and the same text in UTF-16 (as
// the editor would hand it to the filter).
struct TText {
  std::string Sjis;
  std::u16string Wide;
};

// Japanese text of exactly Size bytes in code page 932: kanji compounds,
// hiragana, katakana, half-width katakana, ASCII words, full-width forms and
// punctuation, drawn in the order of a seeded generator so that no pattern
// repeats. Only characters that every baseline converter can take are used.
TText JapaneseText(std::size_t Size, std::uint64_t Seed);

// Pure ASCII text of exactly Size bytes: words, numbers, punctuation and
// line breaks in a seeded order.
std::string AsciiText(std::size_t Size, std::uint64_t Seed);

// A settings file of about 30 lines whose section General names Encode (for
// example "EUC"), with comments, blank lines and other sections around it.
std::string SettingsText(const std::string& Encode);

// What SettingsText puts in Prefix and Suffix.
extern const char SettingsPrefix[];
extern const char SettingsSuffix[];

// Decodes code page 932 bytes to UTF-16 with iconv, for inputs of the
// UTF-16 loop. Throws std::runtime_error when a byte does not decode.
std::u16string DecodeCp932(const std::string& Bytes);

// The machine's processor, from /proc/cpuinfo ("unknown" when not found).
std::string CpuModel();

} // namespace kestrova::bench
