#include "Plugin.h"

#include <string>

#include "HeapBooks.h"
#include "Image.h"
#include "Output.h"
#include "StandIns.h"
#include "Table.h"

namespace filterhost {

namespace {

template <class TFunc>
TFunc Export(HMODULE Module, const char* Name)
{
  const FARPROC Address = GetProcAddress(Module, Name);
  if (!Address)
    Fail(std::string("the plug-in does not export ") + Name);
  return reinterpret_cast<TFunc>(reinterpret_cast<void*>(Address));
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
    if (!Options.HasText)
      return {Module, nullptr};
    const TFilterRecord* Table = Enum();
    if (!Table || !Table->FunctionName)
      Fail("the filter table names no filter");
    Filter = Export<TFilterFunc>(Module, Table->FunctionName);
  }

  void* Real = reinterpret_cast<void*>(Recorder.Real);
  if (Image.PatchImport("SHELL32.dll", "ShellExecuteA",
                        reinterpret_cast<void*>(&RecordShellExecute), Real) == 0 &&
      !Options.Open)
    Fail("the plug-in does not import SHELL32!ShellExecuteA; not calling it");
  Recorder.Real = reinterpret_cast<TShellExecuteA>(Real);
  // A message box is never shown: it would wait for a user.
  void* RealMessageBox = nullptr;
  if (Image.PatchImport("USER32.dll", "MessageBoxW", reinterpret_cast<void*>(&RecordMessageBox),
                        RealMessageBox) == 0)
    Fail("the plug-in does not import USER32!MessageBoxW; not calling it");
  if (Options.UiLanguage != 0) {
    ChosenUiLanguage = Options.UiLanguage;
    void* RealUiLanguage = nullptr;
    if (Image.PatchImport("KERNEL32.dll", "GetUserDefaultUILanguage",
                          reinterpret_cast<void*>(&ReportUiLanguage), RealUiLanguage) == 0)
      Fail("the plug-in does not import KERNEL32!GetUserDefaultUILanguage; cannot choose the "
           "language");
  }
  if (Options.RoamingFolder || Options.NoRoamingFolder) {
    void* RealFolder = reinterpret_cast<void*>(RoamingFolder.Real);
    if (Image.PatchImport("SHELL32.dll", "SHGetFolderPathEx",
                          reinterpret_cast<void*>(&ServeRoamingFolder), RealFolder) == 0)
      Fail("the plug-in does not import SHELL32!SHGetFolderPathEx; cannot move its roaming folder");
    RoamingFolder.Real = reinterpret_cast<TSHGetFolderPathEx>(RealFolder);
    RoamingFolder.Fails = Options.NoRoamingFolder;
    RoamingFolder.Path = Options.RoamingFolderPath;
  }
  Recorder.PassThrough = Options.Open;
  Recorder.UrlFile = Options.UrlFile;
  if (Options.ShortRead > 0) {
    void* RealRead = reinterpret_cast<void*>(ShortRead.Real);
    if (Image.PatchImport("KERNEL32.dll", "ReadFile", reinterpret_cast<void*>(&ReadShort),
                          RealRead) == 0)
      Fail("the plug-in does not import KERNEL32!ReadFile; no read of it can be made short");
    ShortRead.Real = reinterpret_cast<TReadFile>(RealRead);
    ShortRead.Call = Options.ShortRead;
  }
  if (Options.Memory || Options.FailAlloc > 0 || Options.CountAlloc)
    TrackPluginHeap(Image);
  Heap.FailAt = static_cast<std::size_t>(Options.FailAlloc);
  return {Module, Filter};
}

} // namespace filterhost
