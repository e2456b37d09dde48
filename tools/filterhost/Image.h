// The loaded plug-in's image: where it lies, and its import table, whose
// slots the host points at its stand-ins.
#pragma once

#include <windows.h>

namespace filterhost {

class TImage {
public:
  explicit TImage(HMODULE Module);

  bool Contains(const void* Address) const;

  // Points every import slot of Dll!Name at Replacement. Returns how many
  // slots point there now and their former target in Original. A slot that
  // already points there (the module stayed loaded since an earlier patch)
  // is counted but leaves Original as the caller set it.
  int PatchImport(const char* Dll, const char* Name, void* Replacement, void*& Original) const;

private:
  BYTE* Base;
  IMAGE_NT_HEADERS* Nt;
};

// Whether Address lies in memory that can be read but not written.
bool ReadOnly(const void* Address);

} // namespace filterhost
