// Deterministic inputs for the benchmarks: Japanese text in code page 932
// drawn from a fixed vocabulary in a seeded random order, pure ASCII text of
// the same kind, and a settings file. Everything is generated in memory, so
// no data files are needed and every run measures the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A selection the whole command is measured on: the text as the editor
// hands it to the filter, UTF-16 ended by a zero unit, and its size in code
// page 932, by which it is named.
struct TSelection {
  std::string Name; // e.g. "japanese4KiB"
  std::size_t Bytes;
  std::u16string Wide;
};

// The selections of the whole command, Japanese text of 4 KiB, 1 MiB and
// 64 MiB in code page 932, in that order, each made once. All three come
// from one seed, so the smaller ones are the beginnings of the largest
// (ended after a word and filled up with spaces) and every one of them is
// longer than a URL holds: the command searches the same words in all
// three, and what differs is only how much text lies unread behind them.
std::vector<TSelection> CommandSelections();

// Pure ASCII text of exactly Size bytes: words, numbers, punctuation and
// line breaks in a seeded order.
std::string AsciiText(std::size_t Size, std::uint64_t Seed);

// A settings file of about 30 lines whose section General names Encode (for
// example "EUC"), with comments, blank lines and other sections around it.
std::string SettingsText(const std::string& Encode);

// What SettingsText puts in Prefix and Suffix.
extern const char SettingsPrefix[];
extern const char SettingsSuffix[];

// A settings file of the same shape in UTF-8, as a Japanese user writes one:
// comments in Japanese, a font name in full-width letters, and a search
// site in [General] whose Prefix holds Japanese ("特別:検索").
std::string JapaneseSettingsText();

// Bytes in the encoding From converted to the encoding To (iconv's names).
// Throws std::runtime_error when a byte does not convert.
std::string Recode(const std::string& Bytes, const char* From, const char* To);

// Decodes code page 932 bytes to UTF-16 with iconv, for inputs of the
// UTF-16 loop. Throws std::runtime_error when a byte does not decode.
std::u16string DecodeCp932(const std::string& Bytes);

// Keeps glibc's modules for the POSIX platform's conversions (UTF-16 to
// code page 932, code page 932 to UTF-8) loaded while it lives, by holding a
// descriptor of each open. The stand-in opens and closes a descriptor at
// every call, and glibc unloads a module a few closes after its last
// descriptor went, so without this the SJIS, JIS and EUC kinds of the
// command would load and unload UTF-16.so at each call (about 1 ms here,
// and heap of the dynamic loader's): a cost of the stand-in that the
// Windows build, converting with WideCharToMultiByte, does not have.
class TLoadedConversions {
public:
  TLoadedConversions();
  ~TLoadedConversions();
  TLoadedConversions(const TLoadedConversions&) = delete;
  TLoadedConversions& operator=(const TLoadedConversions&) = delete;

private:
  struct THeld;
  std::unique_ptr<THeld> Held;
};

// The machine's processor, from /proc/cpuinfo ("unknown" when not found).
std::string CpuModel();

} // namespace kestrova::bench
