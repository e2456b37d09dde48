// The UTF-8 kind's search as the plug-in made it before it encoded the host's
// text directly, kept here as the baseline that the benchmarks hold the
// search command against: the text to the ANSI code page (the platform's
// WideToAnsi), decoded back to UTF-16 from code page 932 by iconv in a store
// of 2n+2 units, with a UTF-8 store of 3n+3 bytes obtained beside it, then
// encoded, escaped, joined and opened. Not part of the plug-in.
#pragma once

namespace kestrova {
class TPlatform;
}

namespace kestrova::bench {

// Reads the settings as the search command does and searches Text (not null)
// by the way of the ANSI code page, whatever the settings' Encode says.
void SearchViaAnsi(const TPlatform& Platform, const char16_t* Text);

// The search command as the editor's menu calls it, with no engine named:
// what SearchViaAnsi is measured against.
void SearchFromMenu(const TPlatform& Platform, const char16_t* Text);

} // namespace kestrova::bench
