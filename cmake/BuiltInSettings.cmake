# Writes the header that compiles the shipped sample settings file into the
# plug-in, as the built-in settings: the sample's text (kept in the
# repository as UTF-8 with LF line ends, package/Kestrova.ini) as the bytes
# the plug-in writes for a user who has no settings file of their own, a
# UTF-8 byte-order mark and then the text with CR LF line ends. The same
# source makes the shipped file (scripts/sample-ini), so the two cannot
# drift apart.
#
#   cmake -DINPUT=package/Kestrova.ini -DOUTPUT=BuiltInSettingsText.inc -P BuiltInSettings.cmake
file(READ "${INPUT}" Hex HEX)
# Line ends become CR LF whether the file has LF or CR LF: on "0xNN,"
# tokens, one a byte, since "0x" starts every token and occurs nowhere else,
# so that a replacement of whole tokens cannot match across two of them.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," Tokens "${Hex}")
string(REPLACE "0x0d,0x0a," "0x0a," Tokens "${Tokens}")
string(REPLACE "0x0a," "0x0d,0x0a," Tokens "${Tokens}")
string(REGEX REPLACE "0x([0-9a-f][0-9a-f])," "\\1" Hex "efbbbf${Tokens}")
# One string literal of \x escapes, 16 bytes a line; each escape ends where
# the next backslash or the line's closing quote begins.
string(REPEAT "[0-9a-f]" 32 Sixteen)
string(REGEX REPLACE "(${Sixteen})" "\\1\n" Lines "${Hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" Lines "${Lines}")
string(REGEX REPLACE "\n$" "" Lines "${Lines}")
string(REPLACE "\n" "\"\n    \"" Lines "${Lines}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from package/Kestrova.ini by cmake/BuiltInSettings.cmake; do not edit.\n"
  "constexpr char BuiltInSettingsBytes[] =\n    \"${Lines}\";\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
