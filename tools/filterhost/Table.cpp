#include "Table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Output.h"

namespace filterhost {

void PrintVersion(TVersionFunc Version)
{
  char Line[32];
  std::snprintf(Line, sizeof Line, "version %08lX", static_cast<unsigned long>(Version()));
  Emit(Line);
}

void PrintTable(const TImage& Image, TEnumFunc Enum, TVersionFunc Version)
{
  const TFilterRecord* Table = Enum();
  Emit("table stable=" + YesNo(Table && Enum() == Table) + " readonly=" + YesNo(ReadOnly(Table)) +
       " in-image=" + YesNo(Image.Contains(Table)));
  for (int i = 0; Table && i < MaxRecords; ++i) {
    const TFilterRecord& r = Table[i];
    const char* Names[] = {r.FunctionName, r.JapaneseName, r.EnglishName};
    bool InImage = true;
    for (const char* Name : Names)
      InImage = InImage && (!Name || Image.Contains(Name));
    Emit("record " + std::to_string(i + 1) + " size=" + std::to_string(r.RecordSize) +
         " function=" + Text(r.FunctionName) + " japanese=" +
         (r.JapaneseName ? Hex(r.JapaneseName, std::strlen(r.JapaneseName)) : "null") +
         " english=" + Text(r.EnglishName) +
         " shared-name=" + YesNo(r.FunctionName && r.FunctionName == r.EnglishName) +
         " letter=" + Hex(&r.Letter, 1) + " fill=" + Hex(r.ZeroFill, sizeof r.ZeroFill) +
         " in-image=" + YesNo(InImage) + " raw=" + Hex(&r, sizeof r));
    if (r.RecordSize == 0)
      break;
  }
  if (Version)
    PrintVersion(Version);
}

} // namespace filterhost
