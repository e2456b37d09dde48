#include "search/UserMessages.h"

#include <optional>
#include <string_view>

namespace kestrova {

namespace {

// The name of every slot, by TMessageSlot, as the texts write it between
// braces.
constexpr std::string_view SlotNames[] = {"file",   "section", "reason", "site",     "value",
                                          "length", "limit",   "member", "position", "query"};

static_assert(sizeof SlotNames / sizeof SlotNames[0] == MessageSlotCount, "a name for every slot");

// The slot that Name writes; nothing for a name that is no slot's.
constexpr std::optional<TMessageSlot> SlotNamed(std::string_view Name)
{
  for (std::size_t Index = 0; Index < MessageSlotCount; ++Index)
    if (SlotNames[Index] == Name)
      return static_cast<TMessageSlot>(Index);
  return std::nullopt;
}

// Whether every "{name}" in Template names a slot, so that a misspelt one
// cannot be built.
constexpr bool NamesOnlySlots(std::string_view Template)
{
  std::size_t Pos = 0;
  while (true) {
    const std::size_t Open = Template.find('{', Pos);
    if (Open == Template.npos)
      return true;
    const std::size_t Close = Template.find('}', Open);
    if (Close == Template.npos || !SlotNamed(Template.substr(Open + 1, Close - Open - 1)))
      return false;
    Pos = Close + 1;
  }
}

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
    {"設定ファイル \"{file}\" のグループ [{section}] には {limit} を超えるサイトがあり、{position} "
     "番目が \"{member}\" です。",
     "The group [{section}] in the settings file \"{file}\" lists more than {limit} sites, the "
     "{position}th being \"{member}\"."},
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
    // umAddressRefused
    {"設定ファイル \"{file}\" の [{section}] セクションのアドレスは \"{value}\" で始まります。"
     "開くのは https: などのスキームで始まるアドレスだけで、file: や shell:、パスは開かないので、"
     "アドレスを直してください。",
     "The address of section [{section}] in the settings file \"{file}\" begins with "
     "\"{value}\". Only an address that begins with a scheme such as https: is opened, never "
     "file:, shell: or a path, so correct the address."},
    // umUrlWithoutPlaceholder
    {"設定ファイル \"{file}\" の [{section}] セクションの Url には、検索語の入る %s がないので、"
     "検索語の入る所に %s を書いてください。",
     "The Url of section [{section}] in the settings file \"{file}\" has no %s where the search "
     "terms go, so write %s there."},
    // umUrlTooLong
    {"[{section}] セクションの Url は検索語を除いて {length} 文字あり、シェルが開ける {limit} "
     "文字を超えるので、短くしてください。",
     "The Url of section [{section}] is {length} characters without the search terms, more than "
     "the {limit} the shell can open, so shorten it."},
};

static_assert(sizeof MessageTexts / sizeof MessageTexts[0] == umUrlTooLong + 1,
              "one text for every message");

// Whether every text of Texts names only slots.
template <std::size_t Count>
constexpr bool NamesOnlySlots(const TMessageText (&Texts)[Count])
{
  for (const TMessageText& Text : Texts)
    if (!NamesOnlySlots(Text.Japanese) || !NamesOnlySlots(Text.English))
      return false;
  return true;
}

static_assert(NamesOnlySlots(MessageTexts), "every {name} of a message is a slot's");

// The menu's texts, by TMenuText. An item without an access key: the sites
// have the keys 1 to 9, 0 and A to Z.
constexpr TMessageText MenuTexts[] = {
    // mtQueryHeader
    {"\"{query}\" を検索", "Search for \"{query}\""},
    // mtNoSites
    {"(サイトがありません)", "(no sites)"},
    // mtEditSites
    {"サイトの追加と編集...", "Add or edit sites..."},
    // mtOpenAddress
    {"このアドレスを開く: {query}", "Open this address: {query}"},
};

static_assert(sizeof MenuTexts / sizeof MenuTexts[0] == mtOpenAddress + 1,
              "one text for every item");
static_assert(NamesOnlySlots(MenuTexts), "every {name} of the menu is a slot's");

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
    const std::optional<TMessageSlot> Slot = SlotNamed(Template.substr(Open + 1, Close - Open - 1));
    const std::optional<std::string_view> Value = Slot ? Slots.Find(*Slot) : std::nullopt;
    if (Value)
      AppendShown(Filled, *Value);
    else
      Filled += Template.substr(Open, Close + 1 - Open);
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
