/*
 * Walks the loaded module's PE headers in memory: the DOS header's e_lfanew leads to the NT
 * headers, whose SizeOfImage bounds Contains and whose import directory PatchImport scans. It
 * matches each descriptor's DLL name case-insensitively and each by-name entry exactly, then
 * rewrites the matching address slot.
 */
#include "Image.h"

#include <cstring>

#include "Output.h"

namespace filterhost {

TImage::TImage(HMODULE Module)
    : Base(reinterpret_cast<BYTE*>(Module)),
      Nt(reinterpret_cast<IMAGE_NT_HEADERS*>(Base +
                                             reinterpret_cast<IMAGE_DOS_HEADER*>(Base)->e_lfanew))
{
}

bool TImage::Contains(const void* Address) const
{
  const BYTE* Byte = static_cast<const BYTE*>(Address);
  return Byte >= Base && Byte < Base + Nt->OptionalHeader.SizeOfImage;
}

int TImage::PatchImport(const char* Dll, const char* Name, void* Replacement, void*& Original) const
{
  const IMAGE_DATA_DIRECTORY& Dir = Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (Dir.VirtualAddress == 0)
    return 0;
  int Patched = 0;
  auto* Desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(Base + Dir.VirtualAddress);
  for (; Desc->Name != 0; ++Desc) {
    if (_stricmp(reinterpret_cast<const char*>(Base + Desc->Name), Dll) != 0 ||
        Desc->OriginalFirstThunk == 0)
      continue;
    auto* Names = reinterpret_cast<IMAGE_THUNK_DATA*>(Base + Desc->OriginalFirstThunk);
    auto* Slots = reinterpret_cast<IMAGE_THUNK_DATA*>(Base + Desc->FirstThunk);
    // Names and Slots advance together: entry i of the name table names slot i of the address
    // table.
    for (; Names->u1.AddressOfData != 0; ++Names, ++Slots) {
      if (IMAGE_SNAP_BY_ORDINAL(Names->u1.Ordinal))
        continue;
      auto* ByName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(Base + Names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(ByName->Name), Name) != 0)
        continue;
      // Counted before the check below, so a slot that is already patched still counts as
      // imported.
      ++Patched;
      if (Slots->u1.Function == reinterpret_cast<ULONG_PTR>(Replacement))
        continue;
      DWORD Old;
      if (!VirtualProtect(&Slots->u1.Function, sizeof Slots->u1.Function, PAGE_READWRITE, &Old))
        Fail("cannot unprotect the import table");
      Original = reinterpret_cast<void*>(Slots->u1.Function);
      Slots->u1.Function = reinterpret_cast<ULONG_PTR>(Replacement);
      VirtualProtect(&Slots->u1.Function, sizeof Slots->u1.Function, Old, &Old);
    }
  }
  return Patched;
}

bool ReadOnly(const void* Address)
{
  MEMORY_BASIC_INFORMATION Info;
  if (VirtualQuery(Address, &Info, sizeof Info) == 0)
    return false;
  // The low byte holds the base protection; modifier bits such as PAGE_GUARD lie above it.
  const DWORD Protect = Info.Protect & 0xFF;
  return Protect == PAGE_READONLY || Protect == PAGE_EXECUTE_READ;
}

} // namespace filterhost
