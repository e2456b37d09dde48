/*
 * Builds and shows the message for an engine name that has no section with a Prefix, in Japanese
 * or English as the user's language decides. The engine name and the settings path are put in
 * through AppendShown, so a control character in them cannot break the message.
 */
#include "search/EngineMessage.h"

namespace kestrova {

namespace {

// Appends UTF-8 text with each control character (U+0000 to U+001F and
// U+007F, single bytes in UTF-8) replaced by U+FFFD.
void AppendShown(std::string& Message, std::string_view Text)
{
  for (const char c : Text) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Each control character is a single byte, and every byte of a multi-byte UTF-8 sequence is
    // 0x80 or more, so only those single bytes are replaced: "a\tb" gives a, U+FFFD, b.
    if (b < 0x20 || b == 0x7F)
      Message += "\xEF\xBF\xBD";
    else
      Message += c;
  }
}

} // namespace

std::string MissingEngineMessage(bool Japanese, std::string_view Engine,
                                 std::string_view SettingsPath)
{
  std::string Message;
  if (Japanese) {
    // 設定ファイル "…" に、Prefix のある […] セクションがありません。
    Message += "\xE8\xA8\xAD\xE5\xAE\x9A\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB \"";
    AppendShown(Message, SettingsPath);
    Message += "\" \xE3\x81\xAB\xE3\x80\x81Prefix \xE3\x81\xAE\xE3\x81\x82\xE3\x82\x8B [";
    AppendShown(Message, Engine);
    Message += "] \xE3\x82\xBB\xE3\x82\xAF\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3\xE3\x81\x8C"
               "\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82";
  } else {
    Message += "The settings file \"";
    AppendShown(Message, SettingsPath);
    Message += "\" has no section [";
    AppendShown(Message, Engine);
    Message += "] with a Prefix.";
  }
  return Message;
}

void ReportMissingEngine(const TPlatform& Platform, std::intptr_t Owner, std::string_view Engine,
                         const TPath& SettingsPath)
{
  const bool Japanese = Platform.UserLanguageIsJapanese();
  // Engine arrives in the ANSI code page and is made UTF-8 first, like the rest of the message.
  Platform.ShowMessage(Owner, MissingEngineMessage(Japanese, Platform.DecodeAnsiToUtf8(Engine),
                                                   PathForMessage(SettingsPath)));
}

} // namespace kestrova
