// The books of the process's resources: what a module loaded into it could
// use up for good each time it is loaded.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace filterhost {

// Measures the TLS slots still free, the kernel handles open and the
// committed private memory. Its buffer is made large enough at the start and
// kept, so that measuring does not move what it measures.
class TResourceProbe {
public:
  TResourceProbe() { Slots.reserve(4096); }

  // The resource line of the call (0: before the first).
  void Emit(int Call);

private:
  std::size_t FreeTlsSlots();
  std::size_t OpenHandles();
  static std::size_t CommittedPrivateBytes();

  static constexpr std::size_t HandleGap = 64;
  std::vector<DWORD> Slots;
  ULONG_PTR Highest = 0;
};

} // namespace filterhost
