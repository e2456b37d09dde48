// What an export's guard caught, left as a trace for a debugger or a debug
// viewer: the editor is told nothing (the export still returns 0), but a
// developer can see why a search opened nothing.
#pragma once

#include <cstddef>

namespace kestrova {

// The trace of an exception that stopped the export ExportName, in UTF-16:
//   Kestrova: <ExportName> stopped by <Type>: <Message>
// Type is a type's name as the run-time type information gives it; a
// nested class name in the Itanium C++ ABI's form (GCC, clang: St9bad_alloc,
// N8kestrova14EPlatformErrorE) is written as in the source (std::bad_alloc,
// kestrova::EPlatformError), any other name as it is. A null Type writes
// "an exception of unknown type" instead, a null Message leaves ": <Message>"
// out. Message is UTF-8; each maximal ill-formed subpart of it is written
// as U+FFFD (see Utf8ToUtf16). The text goes into Out, cut to Room - 1
// units (Room is at least 1; a surrogate pair is never cut between its
// halves), and is always ended by a 0. Returns the units before the 0.
std::size_t ComposeGuardTrace(char16_t* Out, std::size_t Room, const char* ExportName,
                              const char* Type, const char* Message) noexcept;

// Inside an export's catch (...): the trace of the exception it handles
// (type and message for one derived from std::exception) to the debugger,
// through TraceToDebugger. Allocates nothing and never throws.
void TraceCaughtException(const char* ExportName) noexcept;

} // namespace kestrova
