#include "plugin/GuardTrace.h"

#include <cstring>
#include <exception>
#include <iterator>
#include <string_view>
#include <typeinfo>

#include "platform/SystemPlatform.h"
#include "text/Utf8Text.h"

namespace kestrova {

namespace {

// Appends to a fixed buffer, dropping what no longer fits; the last unit of
// the room is kept for the closing 0.
class TTraceWriter {
public:
  TTraceWriter(char16_t* Out, std::size_t Room) noexcept : Begin(Out), Pos(Out), End(Out + Room - 1)
  {
  }

  void Unit(char16_t Value) noexcept
  {
    if (Pos != End)
      *Pos++ = Value;
  }

  // ASCII, or any bytes that are not read as UTF-8 (a type's name).
  void Bytes(std::string_view Text) noexcept
  {
    for (const char Char : Text)
      Unit(static_cast<unsigned char>(Char));
  }

  // Text is UTF-8, written up to the last character that fits whole.
  void Utf8(std::string_view Text) noexcept
  {
    Pos += Utf8ToUtf16(Text, Pos, static_cast<std::size_t>(End - Pos));
  }

  std::size_t Finish() noexcept
  {
    *Pos = 0;
    return static_cast<std::size_t>(Pos - Begin);
  }

private:
  char16_t* Begin;
  char16_t* Pos;
  char16_t* End;
};

// Takes a source name off the front of Name (its length in decimal, then
// that many bytes), or returns false and leaves Name as it was.
bool TakeSourceName(std::string_view& Name, std::string_view& Part) noexcept
{
  std::size_t Digits = 0, Length = 0;
  while (Digits < Name.size() && Name[Digits] >= '0' && Name[Digits] <= '9' && Length < 4096)
    Length = Length * 10 + static_cast<std::size_t>(Name[Digits++] - '0');
  if (Digits == 0 || Name[0] == '0' || Length > Name.size() - Digits)
    return false;
  Part = Name.substr(Digits, Length);
  Name.remove_prefix(Digits + Length);
  return true;
}

// A class's name in the Itanium C++ ABI's mangling, of the forms
// <source-name>, St<source-name> and N[St]<source-name>...E, as written in
// the source; any other name (a template, a local class, MSVC's readable
// names) as it is.
void WriteTypeName(TTraceWriter& Writer, std::string_view Name) noexcept
{
  std::string_view Rest = Name;
  const bool Nested = !Rest.empty() && Rest[0] == 'N';
  if (Nested)
    Rest.remove_prefix(1);
  std::string_view Parts[8];
  std::size_t Count = 0;
  if (Rest.substr(0, 2) == "St") {
    Parts[Count++] = "std";
    Rest.remove_prefix(2);
  }
  std::string_view Part;
  while (Count < std::size(Parts) && TakeSourceName(Rest, Part)) {
    Parts[Count++] = Part;
    if (!Nested)
      break;
  }
  const bool Whole =
      Nested ? Rest == "E" && Count >= 2 : Rest.empty() && Count >= 1 && Parts[Count - 1] != "std";
  if (!Whole) {
    Writer.Bytes(Name);
    return;
  }
  for (std::size_t Index = 0; Index < Count; ++Index) {
    if (Index > 0)
      Writer.Bytes("::");
    Writer.Bytes(Parts[Index]);
  }
}

} // namespace

std::size_t ComposeGuardTrace(char16_t* Out, std::size_t Room, const char* ExportName,
                              const char* Type, const char* Message) noexcept
{
  TTraceWriter Writer(Out, Room);
  Writer.Bytes("Kestrova: ");
  Writer.Bytes(ExportName);
  Writer.Bytes(" stopped by ");
  if (Type == nullptr) {
    Writer.Bytes("an exception of unknown type");
  } else {
    WriteTypeName(Writer, Type);
    if (Message != nullptr) {
      Writer.Bytes(": ");
      Writer.Utf8(Message);
    }
  }
  return Writer.Finish();
}

void TraceCaughtException(const char* ExportName) noexcept
{
  char16_t Text[512];
  try {
    throw;
  } catch (const std::exception& Error) {
    ComposeGuardTrace(Text, std::size(Text), ExportName, typeid(Error).name(), Error.what());
  } catch (...) {
    ComposeGuardTrace(Text, std::size(Text), ExportName, nullptr, nullptr);
  }
  TraceToDebugger(Text);
}

} // namespace kestrova
