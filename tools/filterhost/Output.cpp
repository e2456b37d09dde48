/*
 * Formats the host's output and writes it. Emit writes the lines to standard output and Fail
 * writes to standard error before exiting. Hex, Text and YesNo build the fields those lines
 * contain, while ToUtf8, ToWtf8 and FromUtf8 convert between the plug-in's wide strings and bytes.
 * WaitForLine blocks on standard input.
 */
#include "Output.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace filterhost {

void Emit(const std::string& Line)
{
  std::fwrite(Line.data(), 1, Line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Fail(const std::string& Message, int Code)
{
  std::fprintf(stderr, "filterhost: %s\n", Message.c_str());
  std::exit(Code);
}

std::string Hex(const void* Data, std::size_t Size)
{
  static const char Digits[] = "0123456789ABCDEF";
  std::string Result;
  for (std::size_t Index = 0; Index < Size; ++Index) {
    const unsigned char Byte = static_cast<const unsigned char*>(Data)[Index];
    Result += Digits[Byte >> 4];
    Result += Digits[Byte & 15];
  }
  return Result;
}

std::string Text(const char* Field)
{
  if (!Field)
    return "null";
  std::string Result;
  for (; *Field; ++Field) {
    const unsigned char Byte = static_cast<unsigned char>(*Field);
    // Space and DEL are escaped as well, so a field never holds a space: "a b" becomes a\x20b.
    if (Byte > 0x20 && Byte < 0x7F)
      Result += *Field;
    else
      Result += "\\x" + Hex(Field, 1);
  }
  return Result;
}

std::string YesNo(bool Flag)
{
  return Flag ? "yes" : "no";
}

std::string ToUtf8(const wchar_t* Text)
{
  const int Size = WideCharToMultiByte(CP_UTF8, 0, Text, -1, nullptr, 0, nullptr, nullptr);
  // Size includes the terminator, so 1 means an empty text, and 0, a failed conversion, also gives
  // an empty string.
  if (Size <= 1)
    return {};
  std::string Result(static_cast<std::size_t>(Size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text, -1, &Result[0], Size, nullptr, nullptr);
  // The terminator WideCharToMultiByte wrote is dropped.
  Result.resize(static_cast<std::size_t>(Size) - 1);
  return Result;
}

std::string ToWtf8(const wchar_t* Text)
{
  std::string Result;
  for (; *Text; ++Text) {
    unsigned long Code = static_cast<unsigned short>(*Text);
    // Reading one unit ahead stays in bounds, because the current unit is not zero and so the next
    // is at worst the terminator.
    const unsigned long Next = static_cast<unsigned short>(Text[1]);
    if (Code >= 0xD800 && Code < 0xDC00 && Next >= 0xDC00 && Next < 0xE000) {
      // A high and low surrogate pair is joined: D83D followed by DE00 gives 0x10000 + (0x3D <<
      // 10) + 0x200 = 0x1F600.
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Next - 0xDC00);
      ++Text;
    }
    if (Code < 0x80) {
      Result += static_cast<char>(Code);
    } else if (Code < 0x800) {
      Result += static_cast<char>(0xC0 | Code >> 6);
      Result += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Result += static_cast<char>(0xE0 | Code >> 12);
      Result += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
      Result += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Result += static_cast<char>(0xF0 | Code >> 18);
      Result += static_cast<char>(0x80 | (Code >> 12 & 0x3F));
      Result += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
      Result += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }
  return Result;
}

std::wstring FromUtf8(const std::string& Bytes)
{
  if (Bytes.empty())
    return {};
  const int Length =
      MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, 0);
  std::wstring Result(static_cast<std::size_t>(Length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), static_cast<int>(Bytes.size()), &Result[0], Length);
  return Result;
}

void WaitForLine()
{
  int Char;
  // Everything up to and including the newline is used up, so the next read starts on a fresh
  // line.
  while ((Char = std::getchar()) != EOF && Char != '\n') {
  }
}

} // namespace filterhost
