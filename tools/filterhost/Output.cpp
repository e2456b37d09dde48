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
  for (std::size_t i = 0; i < Size; ++i) {
    const unsigned char b = static_cast<const unsigned char*>(Data)[i];
    Result += Digits[b >> 4];
    Result += Digits[b & 15];
  }
  return Result;
}

std::string Text(const char* s)
{
  if (!s)
    return "null";
  std::string Result;
  for (; *s; ++s) {
    const unsigned char b = static_cast<unsigned char>(*s);
    if (b > 0x20 && b < 0x7F)
      Result += *s;
    else
      Result += "\\x" + Hex(s, 1);
  }
  return Result;
}

std::string YesNo(bool b)
{
  return b ? "yes" : "no";
}

std::string ToUtf8(const wchar_t* Text)
{
  const int n = WideCharToMultiByte(CP_UTF8, 0, Text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1)
    return {};
  std::string Result(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text, -1, &Result[0], n, nullptr, nullptr);
  Result.resize(static_cast<std::size_t>(n) - 1);
  return Result;
}

std::wstring FromUtf8(const std::string& Bytes)
{
  if (Bytes.empty())
    return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, 0);
  std::wstring Result(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), static_cast<int>(Bytes.size()), &Result[0], n);
  return Result;
}

void WaitForLine()
{
  int c;
  while ((c = std::getchar()) != EOF && c != '\n') {
  }
}

} // namespace filterhost
