#include "search/UserMessages.h"

namespace kestrova {

namespace {

struct TMessageText {
  const char* Japanese;
  const char* English;
};

// Every message of the plug-in, by TUserMessage. This file is UTF-8, and the
// compilers are told so.
constexpr TMessageText MessageTexts[] = {
    // umMissingEngine
    {"設定ファイル \"{file}\" に、Prefix のある [{section}] セクションがありません。",
     "The settings file \"{file}\" has no section [{section}] with a Prefix."},
    // umUnreadableSettings
    {"設定ファイル \"{file}\" を読めません: {reason}",
     "The settings file \"{file}\" cannot be read: {reason}"},
    // umShellFailed
    {"サイト {site} を開けません: {reason}", "The shell cannot open the site {site}: {reason}"},
    // umAddressTooLong
    {"[{section}] セクションの Prefix と Suffix は合わせて {length} 文字あり、シェルが開ける "
     "{limit} 文字を超えるので、短くしてください。",
     "The Prefix and Suffix of section [{section}] are {length} characters together, more than "
     "the {limit} the shell can open, so shorten them."},
    // umUnsentEncoding
    {"[{section}] セクションの Encode \"{value}\" は送れないエンコーディングなので、"
     "UTF-8、Shift_JIS、EUC-JP、ISO-2022-JP のどれかにしてください。",
     "The Encode \"{value}\" of section [{section}] names an encoding that cannot be sent, so use "
     "UTF-8, Shift_JIS, EUC-JP or ISO-2022-JP."},
    // umEmptyGroup
    {"設定ファイル \"{file}\" のグループ [{section}] の Sites に、サイトの名前がありません。",
     "The group [{section}] in the settings file \"{file}\" lists no site in its Sites."},
    // umGroupMissingSite
    {"設定ファイル \"{file}\" のグループ [{section}] にある \"{member}\" は、Prefix のある"
     "セクションではありません。",
     "The group [{section}] in the settings file \"{file}\" lists \"{member}\", which is no "
     "section with a Prefix."},
    // umGroupInGroup
    {"設定ファイル \"{file}\" のグループ [{section}] にある \"{member}\" はグループなので、その"
     "サイトの名前を代わりに書いてください。",
     "The group [{section}] in the settings file \"{file}\" lists \"{member}\", which is itself a "
     "group, so list its sites instead."},
    // umGroupTooLarge
    {"設定ファイル \"{file}\" のグループ [{section}] には 10 を超えるサイトがあり、11 番目が "
     "\"{member}\" です。",
     "The group [{section}] in the settings file \"{file}\" lists more than 10 sites, the 11th "
     "being \"{member}\"."},
    // umMissingBuiltInEngine
    {"設定ファイル \"{file}\" がなく、組み込みのサイトにも Prefix のある [{section}] "
     "セクションがありません。",
     "There is no settings file \"{file}\", and the built-in sites have no section [{section}] "
     "with a Prefix."},
    // umNoRoamingFolder
    {"Windows がこのユーザーのアプリケーション データ (Roaming) のフォルダーを示さないので、"
     "自分用の設定ファイル %APPDATA%\\Kestrova\\Kestrova.ini を作れません。",
     "Your own settings file %APPDATA%\\Kestrova\\Kestrova.ini cannot be made, as Windows "
     "names no roaming application-data folder for this user."},
    // umSettingsNotMade
    {"設定ファイル \"{file}\" を作れません: {reason}",
     "The settings file \"{file}\" cannot be made: {reason}"},
    // umSettingsNotOpened
    {"設定ファイル \"{file}\" を開けません: {reason}",
     "The settings file \"{file}\" cannot be opened: {reason}"},
    // umSettingsTooLarge
    {"設定ファイル「{file}」は {length} バイトあり、読める {limit} バイトを超えるので読みません。"
     "正しいファイルか確かめ、小さくしてください。",
     "The settings file \"{file}\" holds {length} bytes, more than the {limit} a settings file "
     "may hold, so it is not read. Check that it is the right file, and make it smaller."},
    // umFolderNotMade
    {"自分用の設定ファイルのフォルダー「{file}」を作れません: {reason} "
     "そこにフォルダーを作れるか確かめてください。",
     "The folder \"{file}\" for your own settings file cannot be made: {reason} Check that you "
     "may make a folder there."},
    // umFileInFolderPlace
    {"自分用の設定ファイルのフォルダー「{file}」を作れません。同じ名前のファイルがあるので、"
     "そのファイルの名前を変えるか削除してください。",
     "The folder \"{file}\" for your own settings file cannot be made, as a file of that name "
     "stands there. Rename or remove that file."},
    // umUnfinishedFileLeft
    {"自分用の設定ファイルを作れません: {reason} 作りかけのファイル「{file}」も消せなかったので、"
     "削除してください。",
     "Your own settings file cannot be made: {reason} Its unfinished copy \"{file}\" could not "
     "be removed either, so delete it."},
};

static_assert(sizeof MessageTexts / sizeof MessageTexts[0] == umUnfinishedFileLeft + 1,
              "one text for every message");

// The menu's texts, by TMenuText. An item without an access key: the sites
// have the keys 1 to 9, 0 and A to Z.
constexpr TMessageText MenuTexts[] = {
    // mtQueryHeader
    {"\"{query}\" を検索", "Search for \"{query}\""},
    // mtNoSites
    {"(サイトがありません)", "(no sites)"},
    // mtEditSites
    {"サイトの追加と編集...", "Add or edit sites..."},
};

static_assert(sizeof MenuTexts / sizeof MenuTexts[0] == mtEditSites + 1, "one text for every item");

// Appends UTF-8 text with each control character (U+0000 to U+001F and
// U+007F, single bytes in UTF-8) replaced by U+FFFD.
void AppendShown(std::string& Message, std::string_view Text)
{
  for (const char Character : Text) {
    const unsigned char Byte = static_cast<unsigned char>(Character);
    if (Byte < 0x20 || Byte == 0x7F)
      Message += "\xEF\xBF\xBD";
    else
      Message += Character;
  }
}

std::string_view SlotNamed(std::string_view Name, const TMessageSlots& Slots)
{
  if (Name == "file")
    return Slots.File;
  if (Name == "section")
    return Slots.Section;
  if (Name == "query")
    return Slots.Query;
  if (Name == "site")
    return Slots.Site;
  if (Name == "value")
    return Slots.Value;
  if (Name == "length")
    return Slots.Length;
  if (Name == "limit")
    return Slots.Limit;
  if (Name == "member")
    return Slots.Member;
  return Slots.Reason; // "reason", the only other slot the texts name
}

// Template with each named slot filled in from Slots.
std::string FillSlots(std::string_view Template, const TMessageSlots& Slots)
{
  std::string Filled;
  std::size_t Pos = 0;
  while (Pos < Template.size()) {
    const std::size_t Open = Template.find('{', Pos);
    const std::size_t Close = Template.find('}', Open);
    if (Open == Template.npos || Close == Template.npos) {
      Filled += Template.substr(Pos);
      break;
    }
    Filled += Template.substr(Pos, Open - Pos);
    AppendShown(Filled, SlotNamed(Template.substr(Open + 1, Close - Open - 1), Slots));
    Pos = Close + 1;
  }
  return Filled;
}

} // namespace

std::string FormatUserMessage(TUserMessage Message, bool Japanese, const TMessageSlots& Slots)
{
  const TMessageText& Text = MessageTexts[Message];
  return FillSlots(Japanese ? Text.Japanese : Text.English, Slots);
}

std::string FormatMenuText(TMenuText Menu, bool Japanese, const TMessageSlots& Slots)
{
  const TMessageText& Text = MenuTexts[Menu];
  return FillSlots(Japanese ? Text.Japanese : Text.English, Slots);
}

std::string GroupItemTitle(std::string_view Title, std::size_t Count, bool Japanese)
{
  std::string Text(Title);
  Text += " (" + std::to_string(Count);
  if (Japanese)
    Text += " サイト)";
  else
    Text += Count == 1 ? " site)" : " sites)";
  return Text;
}

void ShowUserMessage(const TPlatform& Platform, std::intptr_t Owner, TUserMessage Message,
                     const TMessageSlots& Slots)
{
  Platform.ShowMessage(Owner, FormatUserMessage(Message, Platform.UserLanguageIsJapanese(), Slots));
}

} // namespace kestrova
