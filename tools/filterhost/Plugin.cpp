/*
 * Loads the plug-in and looks up its exports by name, ending the host with exit code 3 if any is
 * missing. The --only options for the two table exports print that export's result and return
 * without a filter. Otherwise the filter is taken from the table's record, or from the export that
 * --only names. Imports are patched only when the host goes on to a filter, and only after the
 * table and version calls, so those calls meet the real system functions.
 */
#include "Plugin.h"

#include <string>

#include "Image.h"
#include "ImportPatches.h"
#include "Output.h"
#include "Table.h"

namespace filterhost {

namespace {

template <class TFunc>
TFunc Export(HMODULE Module, const char* Name)
{
  const FARPROC Address = GetProcAddress(Module, Name);
  if (!Address)
    Fail(std::string("the plug-in does not export ") + Name);
  // Casting through void* turns the FARPROC into the wanted function type.
  return reinterpret_cast<TFunc>(reinterpret_cast<void*>(Address));
}

// The function name of the filter that the editor applies, found in the
// table as the editor finds it: the record whose function name is Wanted,
// or with Wanted empty, the first record.
const char* FilterName(const TFilterRecord* Table, const std::string& Wanted)
{
  if (Wanted.empty()) {
    if (!Table || !Table->FunctionName)
      Fail("the filter table names no filter");
    return Table->FunctionName;
  }
  // The search stops at a record whose RecordSize is 0, or after MaxRecords records.
  for (int Index = 0; Table && Index < MaxRecords && Table[Index].RecordSize != 0; ++Index)
    if (Table[Index].FunctionName && Wanted == Table[Index].FunctionName)
      return Table[Index].FunctionName;
  Fail("the filter table has no record of the filter " + Wanted);
}

} // namespace

TLoaded Load(const TOptions& Options)
{
  const HMODULE Module = LoadLibraryW(Options.Plugin.c_str());
  if (!Module)
    Fail("cannot load the plug-in (error " + std::to_string(GetLastError()) + ")");
  const TImage Image(Module);
  if (Options.Only == EnumName) {
    PrintTable(Image, Export<TEnumFunc>(Module, EnumName), nullptr);
    // This return comes before PatchImports, so nothing is patched.
    return {Module, nullptr};
  }
  if (Options.Only == VersionName) {
    PrintVersion(Export<TVersionFunc>(Module, VersionName));
    return {Module, nullptr};
  }
  TFilterFunc Filter;
  if (!Options.Only.empty()) {
    Filter = Export<TFilterFunc>(Module, Options.Only.c_str());
  } else {
    const auto Enum = Export<TEnumFunc>(Module, EnumName);
    const auto Version = Export<TVersionFunc>(Module, VersionName);
    if (Options.Table)
      PrintTable(Image, Enum, Version);
    // Without a text there is no filter to look up, and the imports are left unpatched.
    if (!Options.HasText)
      return {Module, nullptr};
    Filter = Export<TFilterFunc>(Module, FilterName(Enum(), Options.Filter));
  }

  PatchImports(Image, Options);
  return {Module, Filter};
}

} // namespace filterhost
