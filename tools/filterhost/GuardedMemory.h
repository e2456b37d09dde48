// Memory that ends right before a page that faults when touched, for what
// the host hands the plug-in: a plug-in that reads past the end faults.
#pragma once

#include <windows.h>

#include <cstddef>

namespace filterhost {

DWORD PageSize();

// Size bytes ending right before a page that cannot be touched, so a
// plug-in that reads past them faults (with no bytes, the start is that
// page). Zero-filled; the caller writes the bytes.
class TGuardedBytes {
public:
  explicit TGuardedBytes(std::size_t Size);
  ~TGuardedBytes();
  TGuardedBytes(const TGuardedBytes&) = delete;
  TGuardedBytes& operator=(const TGuardedBytes&) = delete;
  BYTE* Get() const { return Start; }

private:
  BYTE* Block = nullptr;
  BYTE* Start = nullptr;
};

// The text as NUL-terminated UTF-16, ending right before a page that cannot
// be touched, so a plug-in that reads past the terminator faults. Made with
// room for Units code units and the terminator; the caller fills the units.
class TGuardedText {
public:
  explicit TGuardedText(std::size_t Units) : Bytes((Units + 1) * sizeof(wchar_t)), Count(Units)
  {
    this->Units()[Units] = L'\0';
  }
  const wchar_t* Get() const { return reinterpret_cast<const wchar_t*>(Bytes.Get()); }
  wchar_t* Units() { return reinterpret_cast<wchar_t*>(Bytes.Get()); }
  std::size_t Length() const { return Count; } // in code units, without the terminator

private:
  TGuardedBytes Bytes;
  std::size_t Count;
};

} // namespace filterhost
