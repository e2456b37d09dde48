/*
 * Prints what the plug-in's exports report: a header line for the table, one line for each record
 * until MaxRecords or the first record of size 0 (that one included), then the version line if the
 * version export is given.
 */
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
  // Enum is called again in the header line, and stable is yes only when both calls return the
  // same non-null address.
  const TFilterRecord* Table = Enum();
  Emit("table stable=" + YesNo(Table && Enum() == Table) + " readonly=" + YesNo(ReadOnly(Table)) +
       " in-image=" + YesNo(Image.Contains(Table)));
  for (int Index = 0; Table && Index < MaxRecords; ++Index) {
    const TFilterRecord& Record = Table[Index];
    const char* Names[] = {Record.FunctionName, Record.JapaneseName, Record.EnglishName};
    bool InImage = true;
    // A null name counts as in the image, so only the names that are set must lie inside it.
    for (const char* Name : Names)
      InImage = InImage && (!Name || Image.Contains(Name));
    Emit("record " + std::to_string(Index + 1) + " size=" + std::to_string(Record.RecordSize) +
         " function=" + Text(Record.FunctionName) + " japanese=" +
         (Record.JapaneseName ? Hex(Record.JapaneseName, std::strlen(Record.JapaneseName))
                              : "null") +
         " english=" + Text(Record.EnglishName) +
         " shared-name=" + YesNo(Record.FunctionName && Record.FunctionName == Record.EnglishName) +
         " letter=" + Hex(&Record.Letter, 1) +
         " fill=" + Hex(Record.ZeroFill, sizeof Record.ZeroFill) + " in-image=" + YesNo(InImage) +
         " raw=" + Hex(&Record, sizeof Record));
    // The record of size 0 ends the table only after its own line is printed.
    if (Record.RecordSize == 0)
      break;
  }
  if (Version)
    PrintVersion(Version);
}

} // namespace filterhost
