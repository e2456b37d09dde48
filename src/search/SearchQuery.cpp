#include "search/SearchQuery.h"

#include <utility>

#include "text/PercentEncode.h"
#include "text/SjisConversions.h"
#include "text/Surrogates.h"
#include "text/Utf16ToUtf8.h"

namespace kestrova {

namespace {

// Text in the encoding of Kind, not yet escaped.
std::string Convert(const TPlatform& Platform, TEncType Kind, std::u16string_view Text)
{
  std::string Converted;
  if (Kind == etUTF8) {
    Utf16ToUtf8(Text, Converted);
    return Converted;
  }
  std::string Bytes = Platform.WideToShiftJis(Text.data(), Text.size());
  switch (Kind) {
  case etJIS:
    SjisToJis(std::move(Bytes), Converted);
    return Converted;
  case etEUC:
    SjisToEuc(std::move(Bytes), Converted);
    return Converted;
  case etSJIS:
  default:
    return Bytes;
  }
}

// The first Cut units of Tidied, moved back to the start of a surrogate
// pair that the cut would split, and without a space at their end.
std::u16string_view PartBefore(std::u16string_view Tidied, std::size_t Cut)
{
  if (Cut > 0 && Cut < Tidied.size() && IsHighSurrogate(Tidied[Cut - 1]) &&
      IsLowSurrogate(Tidied[Cut]))
    --Cut;
  if (Cut > 0 && Tidied[Cut - 1] == u' ')
    --Cut;
  return Tidied.substr(0, Cut);
}

} // namespace

std::string QueryOf(const TPlatform& Platform, TEncType Kind, std::u16string_view Text)
{
  std::string Query;
  PercentEncode(Convert(Platform, Kind, Text), Query);
  return Query;
}

std::u16string_view FittedPart(const TPlatform& Platform, TEncType Kind, std::u16string_view Tidied,
                               std::size_t Room)
{
  const auto Fits = [&](std::size_t Cut) {
    return PercentEncodedLength(Convert(Platform, Kind, PartBefore(Tidied, Cut))) <= Room;
  };
  // Most selections fit whole, at the cost of one conversion.
  std::size_t Cut = Tidied.size();
  if (!Fits(Cut)) {
    // A longer part never has a shorter query (in JIS too: what a character
    // adds is never less than the closing escape sequence it may make
    // unneeded), so the longest part that fits is found by halving the
    // span between a cut that fits (Low) and one that does not (High).
    std::size_t Low = 0, High = Cut;
    while (High - Low > 1) {
      const std::size_t Middle = Low + (High - Low) / 2;
      (Fits(Middle) ? Low : High) = Middle;
    }
    Cut = Low;
  }
  return PartBefore(Tidied, Cut);
}

std::string FittedQuery(const TPlatform& Platform, TEncType Kind, std::u16string_view Tidied,
                        std::size_t Room)
{
  return QueryOf(Platform, Kind, FittedPart(Platform, Kind, Tidied, Room));
}

} // namespace kestrova
