// The stand-ins for the user interface's functions: a message box, recorded
// and never shown, as it would wait for a user.
#include "StandIns.h"

#include <cstdio>

#include "Output.h"

namespace filterhost {

int WINAPI RecordMessageBox(HWND Owner, LPCWSTR Message, LPCWSTR Caption, UINT Type)
{
  char Flags[16];
  std::snprintf(Flags, sizeof Flags, "%08X", Type);
  Emit("message " + std::to_string(CurrentCall) + " owner=" + Hex(&Owner, sizeof Owner) +
       " flags=" + Flags + " caption=" + (Caption ? Text(ToUtf8(Caption).c_str()) : "null") +
       " text=" + (Message ? ToUtf8(Message) : std::string()));
  return IDOK;
}

} // namespace filterhost
