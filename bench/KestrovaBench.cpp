// Throughput of the conversions, the escaping, the settings reader and the
// whole search command, each next to the library routine that does the same
// job (glibc iconv, libcurl's curl_easy_escape, inih's ini_parse_string),
// measured on the same bytes in the same run.
//
// Names are Routine/input. Throughput is in bytes of the routine's input:
// code page 932 bytes for the conversions and the escaping, UTF-16 bytes for
// the UTF-16 to UTF-8 conversion and its iconv counterpart, the file's bytes
// for the settings readers (the UTF-16 file's for inih too, which reads the
// same text in UTF-8, so that the ratio is that of the times). The whole
// command reads only the beginning of a selection that the URL can hold, so
// it is measured in time per call, on selections of 4 KiB, 1 MiB and 64 MiB
// (see CommandSelections).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <curl/curl.h>
#include <gnu/libc-version.h>
#include <iconv.h>
#include <ini.h>
#include <strings.h>
#include <sys/mman.h>

#include "BenchInputs.h"
#include "BenchPlatform.h"
#include "platform/SystemPlatform.h"
#include "search/EngineSettings.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsText.h"
#include "text/PercentEncode.h"
#include "text/SjisConversions.h"
#include "text/Utf16ToUtf8.h"

namespace {

using namespace kestrova;
using namespace kestrova::bench;

// The routines' inputs: as much text as a search converts at most. The URL
// holds 2,083 UTF-16 units, and a Japanese character takes two bytes of code
// page 932, so no conversion of a search sees more than about 4 KiB.
constexpr std::size_t TextSize = std::size_t{4} << 10;
constexpr std::size_t QuerySize = 50;
// curl_easy_escape refuses inputs whose escaped form could pass 24 MB, so the
// large texts go to it in pieces of this size.
constexpr std::size_t CurlPiece = std::size_t{1} << 20;

// A settings file as saved, and the bytes inih gets for it: the same, but
// for a UTF-16 file, whose text inih gets in UTF-8. Cp932 tells that the
// file, and inih's values, are in code page 932.
struct TSettingsInput {
  std::string Name;
  std::string File;
  std::string ForInih;
  bool Cp932;
};

struct TInputs {
  std::string Japanese;
  std::string Ascii;
  std::u16string JapaneseWide; // the same texts decoded, for the UTF-16 conversion
  std::u16string AsciiWide;
  std::vector<TSettingsInput> Settings;
  // The command's: a short query that the URL holds whole, and
  // CommandSelections().
  TSelection Query;
  std::vector<TSelection> Selections;
};

// Every text the whole command is measured on, the query first.
std::vector<const TSelection*> CommandTexts(const TInputs& In)
{
  std::vector<const TSelection*> Texts{&In.Query};
  for (const TSelection& Selection : In.Selections)
    Texts.push_back(&Selection);
  return Texts;
}

// Seeds: any fixed values; changing one changes the measured text.
constexpr std::uint64_t JapaneseSeed = 0x4B657374726F7661;
constexpr std::uint64_t AsciiSeed = 0x5365617263680001;
constexpr std::uint64_t QuerySeed = 0x5175657279000032;

// ---- conversions of the plug-in -------------------------------------------

// Runs a conversion that takes its input by value. The copy of the input is
// made outside the clock, as the search command hands its buffer on by move.
void RunConversion(benchmark::State& State, const std::string& Input,
                   const std::function<void(std::string, std::string&)>& Convert)
{
  for (auto Iteration : State) {
    State.PauseTiming();
    std::string Src = Input;
    State.ResumeTiming();
    std::string Dest;
    Convert(std::move(Src), Dest);
    benchmark::DoNotOptimize(Dest.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Input.size()));
}

using TUtf8Encoder = unsigned char* (*)(const char16_t*, std::size_t, unsigned char*) noexcept;

// Into one output buffer made before the clock starts, as iconv's below.
void RunUtf16ToUtf8(benchmark::State& State, TUtf8Encoder Encode, const std::u16string& Input)
{
  std::string Out(Input.size() * 3, '\0');
  for (auto Iteration : State) {
    unsigned char* End =
        Encode(Input.data(), Input.size(), reinterpret_cast<unsigned char*>(Out.data()));
    benchmark::DoNotOptimize(End);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(
      static_cast<std::int64_t>(State.iterations() * Input.size() * sizeof(char16_t)));
}

// ---- baselines -------------------------------------------------------------

// One iconv descriptor for the whole benchmark and one output buffer made
// before the clock starts: iconv at its best.
void RunIconv(benchmark::State& State, const char* To, const char* From, const void* Input,
              std::size_t Length)
{
  const iconv_t Handle = iconv_open(To, From);
  if (Handle == reinterpret_cast<iconv_t>(-1)) {
    State.SkipWithError("iconv_open failed");
    return;
  }
  std::string Out(Length * 4 + 64, '\0');
  for (auto Iteration : State) {
    char* In = const_cast<char*>(static_cast<const char*>(Input));
    std::size_t InLeft = Length;
    char* OutPos = Out.data();
    std::size_t OutLeft = Out.size();
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    if (iconv(Handle, &In, &InLeft, &OutPos, &OutLeft) == static_cast<std::size_t>(-1) ||
        iconv(Handle, nullptr, nullptr, &OutPos, &OutLeft) == static_cast<std::size_t>(-1)) {
      State.SkipWithError("iconv stopped before the end of the input");
      break;
    }
    benchmark::DoNotOptimize(OutPos);
    benchmark::ClobberMemory();
  }
  iconv_close(Handle);
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Length));
}

// curl_easy_escape on the whole input, in pieces of CurlPiece bytes.
std::string CurlEscape(CURL* Curl, const std::string& Input)
{
  std::string Result;
  for (std::size_t Offset = 0; Offset < Input.size(); Offset += CurlPiece) {
    const std::size_t Length = std::min(CurlPiece, Input.size() - Offset);
    char* Escaped = curl_easy_escape(Curl, Input.data() + Offset, static_cast<int>(Length));
    if (!Escaped)
      throw std::runtime_error("curl_easy_escape failed");
    Result += Escaped;
    curl_free(Escaped);
  }
  return Result;
}

void RunCurlEscape(benchmark::State& State, const std::string& Input)
{
  CURL* Curl = curl_easy_init();
  for (auto Iteration : State) {
    for (std::size_t Offset = 0; Offset < Input.size(); Offset += CurlPiece) {
      const std::size_t Length = std::min(CurlPiece, Input.size() - Offset);
      char* Escaped = curl_easy_escape(Curl, Input.data() + Offset, static_cast<int>(Length));
      if (!Escaped) {
        State.SkipWithError("curl_easy_escape failed");
        break;
      }
      benchmark::DoNotOptimize(Escaped);
      curl_free(Escaped);
    }
  }
  curl_easy_cleanup(Curl);
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Input.size()));
}

// ---- settings readers ------------------------------------------------------

struct TSettingsValues {
  std::string Prefix, Suffix, Encode;
};

// As the search reads its settings: the file's bytes decoded by what they
// are, parsed, then the three values of [General] looked up.
TSettingsValues ReadWithMemIniFile(const TPlatform& Platform, std::string File)
{
  const TMemIniFile Settings(Platform, DecodeSettingsFile(std::move(File)));
  return {Settings.ReadString("General", "Prefix", DefaultPrefix),
          Settings.ReadString("General", "Suffix", DefaultSuffix),
          Settings.ReadString("General", "Encode", DefaultEncode)};
}

// inih hands every entry to a handler; the handler keeps the three values of
// section General, the last of each name winning, as the plug-in's reader.
struct TInihValues {
  TSettingsValues Values;
  bool HasPrefix = false, HasSuffix = false, HasEncode = false;
};

int InihHandler(void* User, const char* Section, const char* Name, const char* Value)
{
  TInihValues& Found = *static_cast<TInihValues*>(User);
  if (strcasecmp(Section, "General") != 0)
    return 1;
  if (strcasecmp(Name, "Prefix") == 0) {
    Found.Values.Prefix = Value;
    Found.HasPrefix = true;
  } else if (strcasecmp(Name, "Suffix") == 0) {
    Found.Values.Suffix = Value;
    Found.HasSuffix = true;
  } else if (strcasecmp(Name, "Encode") == 0) {
    Found.Values.Encode = Value;
    Found.HasEncode = true;
  }
  return 1;
}

// inih's values of a file in code page 932 in UTF-8, as the plug-in's
// reader gives them, for comparing the two.
TSettingsValues InihValuesInUtf8(TSettingsValues Values)
{
  for (std::string* Value : {&Values.Prefix, &Values.Suffix, &Values.Encode})
    *Value = Recode(*Value, "CP932", "UTF-8");
  return Values;
}

TSettingsValues ReadWithInih(const std::string& Text)
{
  TInihValues Found;
  if (ini_parse_string(Text.c_str(), InihHandler, &Found) != 0)
    throw std::runtime_error("inih reports a parse error");
  if (!Found.HasPrefix)
    Found.Values.Prefix = DefaultPrefix;
  if (!Found.HasSuffix)
    Found.Values.Suffix = DefaultSuffix;
  if (!Found.HasEncode)
    Found.Values.Encode = DefaultEncode;
  return std::move(Found.Values);
}

bool operator==(const TSettingsValues& Left, const TSettingsValues& Right)
{
  return Left.Prefix == Right.Prefix && Left.Suffix == Right.Suffix && Left.Encode == Right.Encode;
}

// The settings file in every encoding the plug-in reads: the ASCII file of
// SettingsText, and the Japanese one of JapaneseSettingsText in UTF-8, in
// UTF-8 with a byte-order mark, in UTF-16 with one, and in Shift_JIS (code
// page 932).
std::vector<TSettingsInput> SettingsInputs()
{
  const std::string Ascii = SettingsText("UTF8");
  const std::string Utf8 = JapaneseSettingsText();
  const std::string Sjis = Recode(Utf8, "UTF-8", "CP932");
  return {{"settings", Ascii, Ascii, false},
          {"settings-utf8", Utf8, Utf8, false},
          {"settings-utf8bom", "\xEF\xBB\xBF" + Utf8, "\xEF\xBB\xBF" + Utf8, false},
          {"settings-utf16", "\xFF\xFE" + Recode(Utf8, "UTF-8", "UTF-16LE"), Utf8, false},
          {"settings-sjis", Sjis, Sjis, true}};
}

// As the search reads its settings file: the bytes read, handed on by move.
// The copies the reader takes are made outside the clock, Batch at a time,
// so that the clock sees the reader alone, as it sees inih.
void RunMemIniFile(benchmark::State& State, const TSettingsInput& Input)
{
  constexpr std::size_t Batch = 128;
  const TSystemPlatform Platform;
  std::vector<std::string> Files;
  std::size_t Next = Batch;
  for (auto Iteration : State) {
    if (Next == Batch) {
      State.PauseTiming();
      Files.assign(Batch, Input.File);
      Next = 0;
      State.ResumeTiming();
    }
    TSettingsValues Values = ReadWithMemIniFile(Platform, std::move(Files[Next++]));
    benchmark::DoNotOptimize(Values.Prefix.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Input.File.size()));
}

void RunInih(benchmark::State& State, const TSettingsInput& Input)
{
  for (auto Iteration : State) {
    TSettingsValues Values = ReadWithInih(Input.ForInih);
    benchmark::DoNotOptimize(Values.Prefix.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Input.File.size()));
}

// ---- the whole command -----------------------------------------------------

// The command as the editor's menu calls it on Selection, with [General] of
// the bench's settings file in the kind Encode.
void RunCommand(benchmark::State& State, const std::string& Encode, const TSelection& Selection)
{
  const TBenchPlatform Platform(SettingsText(Encode));
  for (auto Iteration : State) {
    SearchFromMenu(Platform, Selection.Wide.c_str());
    benchmark::ClobberMemory();
  }
  if (Platform.Opened != static_cast<std::size_t>(State.iterations()) || Platform.Messages != 0)
    State.SkipWithError("the command did not open one URL at each call");
  State.counters["selection_bytes"] = static_cast<double>(Selection.Bytes);
  State.counters["url_bytes"] = static_cast<double>(Platform.UrlBytes);
}

// ---- checks that both sides of a comparison do the same work ---------------

std::string IconvWhole(const char* To, const char* From, const void* Input, std::size_t Length)
{
  const iconv_t Handle = iconv_open(To, From);
  if (Handle == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("iconv_open ") + From + " to " + To + " failed");
  std::string Out(Length * 4 + 64, '\0');
  char* In = const_cast<char*>(static_cast<const char*>(Input));
  std::size_t InLeft = Length;
  char* OutPos = Out.data();
  std::size_t OutLeft = Out.size();
  const bool Ok =
      iconv(Handle, &In, &InLeft, &OutPos, &OutLeft) != static_cast<std::size_t>(-1) &&
      iconv(Handle, nullptr, nullptr, &OutPos, &OutLeft) != static_cast<std::size_t>(-1);
  iconv_close(Handle);
  if (!Ok)
    throw std::runtime_error(std::string("iconv ") + From + " to " + To + " stops at input byte " +
                             std::to_string(Length - InLeft));
  Out.resize(Out.size() - OutLeft);
  return Out;
}

// The escaping with "-._~" left alone, as curl does it.
std::string CurlStyle(std::string Escaped)
{
  for (const char* Mark : {"%2D", "%2E", "%5F", "%7E"}) {
    std::string Out;
    std::size_t From = 0;
    for (std::size_t At; (At = Escaped.find(Mark, From)) != Escaped.npos; From = At + 3) {
      Out.append(Escaped, From, At - From);
      Out += static_cast<char>(std::stoi(std::string(Mark + 1), nullptr, 16));
    }
    Out.append(Escaped, From, Escaped.npos);
    Escaped = std::move(Out);
  }
  return Escaped;
}

// Runs each routine once on the inputs and checks that its baseline converts
// the whole input too, and, where the two should agree, that they write the
// same bytes. Returns a one-line summary for the results' context.
std::string CheckInputs(const TInputs& In)
{
  std::string Summary;
  const auto Note = [&Summary](const std::string& What, bool Same) {
    Summary += (Summary.empty() ? "" : "; ") + What + (Same ? ": same" : ": DIFFERENT");
    if (!Same)
      std::fprintf(stderr, "warning: %s differ\n", What.c_str());
  };
  for (const std::string* Text : {&In.Japanese, &In.Ascii}) {
    const char* Name = Text == &In.Japanese ? "japanese" : "ascii";
    const std::u16string& Wide = Text == &In.Japanese ? In.JapaneseWide : In.AsciiWide;
    std::string Euc, Utf8, Escaped;
    SjisToEuc(*Text, Euc);
    Utf16ToUtf8(Wide, Utf8);
    PercentEncode(*Text, Escaped);
    IconvWhole("EUC-JP-MS", "CP932", Text->data(), Text->size());
    IconvWhole("ISO-2022-JP-3", "CP932", Text->data(), Text->size());
    Note(std::string("SjisToEuc/iconv EUC-JP on ") + Name,
         Euc == IconvWhole("EUC-JP", "CP932", Text->data(), Text->size()));
    Note(std::string("Utf16ToUtf8/iconv UTF-8 on ") + Name,
         Utf8 == IconvWhole("UTF-8", "UTF-16LE", Wide.data(), Wide.size() * sizeof(char16_t)));
    CURL* Curl = curl_easy_init();
    Note(std::string("PercentEncode/curl on ") + Name,
         CurlStyle(Escaped) == CurlEscape(Curl, *Text));
    curl_easy_cleanup(Curl);
  }
  const TSystemPlatform Platform;
  for (const TSettingsInput& Settings : In.Settings) {
    const TSettingsValues ByInih = ReadWithInih(Settings.ForInih);
    Note("settings reader/inih on " + Settings.Name,
         ReadWithMemIniFile(Platform, Settings.File) ==
             (Settings.Cp932 ? InihValuesInUtf8(ByInih) : ByInih));
  }

  // The command's selections: each smaller one, without the spaces that fill
  // it up, begins the largest, and each kind opens the same URL for all of
  // them (so the part the URL holds is shorter than the smallest).
  const TSelection& Largest = In.Selections.back();
  bool Beginnings = true;
  for (const TSelection& Selection : In.Selections) {
    const std::size_t Words = Selection.Wide.find_last_not_of(u' ') + 1;
    Beginnings = Beginnings && Largest.Wide.compare(0, Words, Selection.Wide, 0, Words) == 0;
  }
  Note("selections begin " + Largest.Name, Beginnings);
  for (const char* Encode : {"SJIS", "JIS", "EUC", "UTF8"}) {
    TBenchPlatform Command(SettingsText(Encode));
    Command.KeepUrl = true;
    bool Same = true;
    for (const TSelection& Selection : In.Selections) {
      const std::string Before = Command.LastUrl;
      SearchFromMenu(Command, Selection.Wide.c_str());
      Same = Same && (Before.empty() || Command.LastUrl == Before);
    }
    Note(std::string("one URL of ") + Encode + " at every size",
         Same && Command.Opened == In.Selections.size() && Command.Messages == 0);
  }
  return Summary;
}

// What a first write to a fresh page of memory costs on this machine: large
// heap blocks come straight from the system as fresh pages, so a routine
// that allocates its output pays this for every 4 KiB it writes. The best of
// a few rounds over 16 MiB, in microseconds per page.
double FreshPageMicroseconds()
{
  constexpr std::size_t Size = std::size_t{16} << 20, Page = 4096;
  double Best = 1e9;
  for (int Round = 0; Round < 5; ++Round) {
    void* const Block =
        mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Block == MAP_FAILED)
      return 0;
    volatile unsigned char* const Bytes = static_cast<unsigned char*>(Block);
    const auto Start = std::chrono::steady_clock::now();
    for (std::size_t Offset = 0; Offset < Size; Offset += Page)
      Bytes[Offset] = 1;
    const std::chrono::duration<double, std::micro> Spent =
        std::chrono::steady_clock::now() - Start;
    munmap(Block, Size);
    Best = std::min(Best, Spent.count() / (Size / Page));
  }
  return Best;
}

std::string Fixed(double Value, int Digits)
{
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.*f", Digits, Value);
  return Text;
}

// ---- registration ----------------------------------------------------------

void Add(const std::string& Name, std::function<void(benchmark::State&)> Body,
         benchmark::TimeUnit Unit = benchmark::kMillisecond)
{
  benchmark::RegisterBenchmark(Name.c_str(), [Body](benchmark::State& State) { Body(State); })
      ->UseRealTime()
      ->Unit(Unit);
}

void RegisterAll(const TInputs& In)
{
  struct TNamed {
    const char* Name;
    const std::string* Bytes;
    const std::u16string* Wide;
  };
  const TNamed Texts[] = {{"japanese", &In.Japanese, &In.JapaneseWide},
                          {"ascii", &In.Ascii, &In.AsciiWide}};

  for (const TNamed& Text : Texts) {
    const std::string& Bytes = *Text.Bytes;
    const std::string Input = Text.Name;
    Add("SjisToEuc/" + Input,
        [&Bytes](benchmark::State& State) { RunConversion(State, Bytes, SjisToEuc); });
    Add("iconv_CP932_to_EUC-JP-MS/" + Input, [&Bytes](benchmark::State& State) {
      RunIconv(State, "EUC-JP-MS", "CP932", Bytes.data(), Bytes.size());
    });
    Add("iconv_CP932_to_EUC-JP/" + Input, [&Bytes](benchmark::State& State) {
      RunIconv(State, "EUC-JP", "CP932", Bytes.data(), Bytes.size());
    });

    Add("SjisToJis/" + Input,
        [&Bytes](benchmark::State& State) { RunConversion(State, Bytes, SjisToJis); });
    Add("iconv_CP932_to_ISO-2022-JP-3/" + Input, [&Bytes](benchmark::State& State) {
      RunIconv(State, "ISO-2022-JP-3", "CP932", Bytes.data(), Bytes.size());
    });

    const std::u16string& Wide = *Text.Wide;
    Add("Utf16ToUtf8/" + Input,
        [&Wide](benchmark::State& State) { RunUtf16ToUtf8(State, Utf16ToUtf8, Wide); });
    // What a 32-bit x86 build without SSE2 runs.
    Add("Utf16ToUtf8Portable/" + Input,
        [&Wide](benchmark::State& State) { RunUtf16ToUtf8(State, Utf16ToUtf8Portable, Wide); });
    Add("iconv_UTF-16LE_to_UTF-8/" + Input, [&Wide](benchmark::State& State) {
      RunIconv(State, "UTF-8", "UTF-16LE", Wide.data(), Wide.size() * sizeof(char16_t));
    });

    Add("PercentEncode/" + Input,
        [&Bytes](benchmark::State& State) { RunConversion(State, Bytes, PercentEncode); });
    Add("curl_easy_escape/" + Input,
        [&Bytes](benchmark::State& State) { RunCurlEscape(State, Bytes); });
  }

  for (const TSettingsInput& Settings : In.Settings) {
    Add(
        "TMemIniFile/" + Settings.Name,
        [&Settings](benchmark::State& State) { RunMemIniFile(State, Settings); },
        benchmark::kMicrosecond);
    Add(
        "inih_ini_parse_string/" + Settings.Name,
        [&Settings](benchmark::State& State) { RunInih(State, Settings); },
        benchmark::kMicrosecond);
  }

  for (const char* Encode : {"SJIS", "JIS", "EUC", "UTF8"})
    for (const TSelection* Selection : CommandTexts(In)) {
      const std::string Kind = Encode;
      Add(
          "SearchCommand/" + Kind + "/" + Selection->Name,
          [Kind, Selection](benchmark::State& State) { RunCommand(State, Kind, *Selection); },
          benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;

  std::unique_ptr<const TLoadedConversions> Loaded;
  const auto In = std::make_unique<TInputs>();
  try {
    Loaded = std::make_unique<const TLoadedConversions>();
    In->Japanese = JapaneseText(TextSize, JapaneseSeed).Sjis;
    In->Ascii = AsciiText(TextSize, AsciiSeed);
    In->JapaneseWide = DecodeCp932(In->Japanese);
    In->AsciiWide = DecodeCp932(In->Ascii);
    In->Settings = SettingsInputs();
    TText Query = JapaneseText(QuerySize, QuerySeed);
    In->Query = {"query50", Query.Sjis.size(), std::move(Query.Wide)};
    In->Selections = CommandSelections();
    benchmark::AddCustomContext("checks", CheckInputs(*In));
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "kestrova_bench: cannot prepare the inputs: %s\n", Error.what());
    return 1;
  }

  benchmark::AddCustomContext("cpu", CpuModel());
  const double PageMicroseconds = FreshPageMicroseconds();
  benchmark::AddCustomContext("fresh_page_us", Fixed(PageMicroseconds, 2));
  benchmark::AddCustomContext("fresh_page_mbps", Fixed(4096 / PageMicroseconds, 0));
  benchmark::AddCustomContext("compiler", __VERSION__);
  benchmark::AddCustomContext("glibc", gnu_get_libc_version());
  benchmark::AddCustomContext("curl", curl_version());
  benchmark::AddCustomContext("japanese_bytes", std::to_string(In->Japanese.size()));
  benchmark::AddCustomContext("japanese_utf16_units", std::to_string(In->JapaneseWide.size()));
  benchmark::AddCustomContext("ascii_bytes", std::to_string(In->Ascii.size()));
  std::string SettingsBytes;
  for (const TSettingsInput& Settings : In->Settings)
    SettingsBytes += (SettingsBytes.empty() ? "" : ", ") + Settings.Name + " " +
                     std::to_string(Settings.File.size());
  benchmark::AddCustomContext("settings_bytes", SettingsBytes);
  std::string Selections;
  for (const TSelection* Selection : CommandTexts(*In))
    Selections += (Selections.empty() ? "" : ", ") + Selection->Name + " " +
                  std::to_string(Selection->Bytes) + " bytes (" +
                  std::to_string(Selection->Wide.size()) + " UTF-16 units)";
  benchmark::AddCustomContext("selections", Selections);

  RegisterAll(*In);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
