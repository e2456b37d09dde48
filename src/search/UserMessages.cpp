/*
 * Holds every message and menu text of the plug-in in Japanese and in English, and fills in their
 * "{name}" slots. Each text is found by indexing a table with its enum value, so the tables must
 * list their texts in the enum's order. Static assertions check, at compile time, each table's
 * count and that every brace pair names a known slot. FillSlots walks a template, copies its
 * literal text, and replaces each slot that Slots supplies with its value, with control characters
 * made harmless. ShowUserMessage picks the language from the platform and hands the formatted text
 * to Platform.ShowMessage.
 */
#include "search/UserMessages.h"

#include <optional>
#include <string_view>

namespace kestrova {

namespace {

// The name of every slot, by TMessageSlot, as the texts write it between
// braces.
constexpr std::string_view SlotNames[] = {"file",   "section", "reason", "site",     "value",
                                          "length", "limit",   "member", "position", "query"};

// Slot names are indexed by TMessageSlot, so their order must follow the enum's; this assertion
// checks only their count.
static_assert(sizeof SlotNames / sizeof SlotNames[0] == MessageSlotCount, "a name for every slot");

// The slot that Name writes; nothing for a name that is no slot's.
constexpr std::optional<TMessageSlot> SlotNamed(std::string_view Name)
{
  // A linear search over the ten names; it is constexpr so that the static assertions below can
  // call it while compiling.
  for (std::size_t Index = 0; Index < MessageSlotCount; ++Index)
    if (SlotNames[Index] == Name)
      return static_cast<TMessageSlot>(Index);
  return std::nullopt;
}

// Whether every "{name}" in Template names a slot, so that a misspelt one
// cannot be built.
constexpr bool NamesOnlySlots(std::string_view Template)
{
  // Scans brace pairs from left to right: a "{" with no "}" after it fails, while a stray "}" is
  // plain text. Example: "{file} {nope}" fails at "nope".
  std::size_t Pos = 0;
  while (true) {
    const std::size_t Open = Template.find('{', Pos);
    if (Open == Template.npos)
      return true;
    // Close is searched from Open, so "{a{b}" takes "a{b" as the name and fails.
    const std::size_t Close = Template.find('}', Open);
    if (Close == Template.npos || !SlotNamed(Template.substr(Open + 1, Close - Open - 1)))
      return false;
    Pos = Close + 1;
  }
}

// Both pointers hold UTF-8 literals that may contain "{name}" slots.
struct TMessageText {
  const char* Japanese;
  const char* English;
};

// Every message of the plug-in, by TUserMessage. This file is UTF-8, and the
// compilers are told so.
constexpr TMessageText MessageTexts[] = {
    // umMissingEngine
    {"設定ファイル「{file}」にサイト「{section}」がありません ([{section}] セクションか、その "
     "Prefix キーがありません)。マクロに書いたサイト名を確かめるか、設定ファイルにそのサイトを"
     "追加してください。",
     "The settings file \"{file}\" has no site \"{section}\": its section [{section}] or that "
     "section's Prefix key is missing. Check the site's name in the macro, or add the site to "
     "the settings file."},
    // umUnreadableSettings
    {"設定ファイル「{file}」を読み込めません: {reason}"
     "ファイルを開いているほかのプログラムを閉じるか、ファイルのアクセス許可を確かめてください。",
     "The settings file \"{file}\" cannot be read: {reason} Close any program that holds it "
     "open, or check that you may read it."},
    // umShellFailed
    {"サイト「{site}」を開けません: {reason}"
     "設定ファイル「{file}」の [{section}] の Prefix を確かめてください。",
     "Windows cannot open the site {site}: {reason} Check the Prefix of [{section}] in the "
     "settings file \"{file}\"."},
    // umNoBrowser
    {"サイト「{site}」を開けません: {reason}既定のブラウザーが設定されているか確かめてください。",
     "Windows cannot open the site {site}: {reason} Check that a default web browser is set in "
     "Windows' settings."},
    // umAddressTooLong
    {"設定ファイル「{file}」の [{section}] の Prefix と Suffix は合わせて {length} 文字あり、"
     "開ける URL の上限 {limit} 文字を超えています。Prefix と Suffix を短くしてください。",
     "The Prefix and Suffix of [{section}] in the settings file \"{file}\" are {length} "
     "characters together, more than the {limit} an address may have. Shorten them."},
    // umUnsentEncoding
    {"設定ファイル「{file}」の [{section}] の Encode「{value}」は、このプラグインが送れない"
     "文字コードです。UTF-8、Shift_JIS、EUC-JP、ISO-2022-JP のうち、サイトが受け取るものに"
     "してください。",
     "The Encode \"{value}\" of [{section}] in the settings file \"{file}\" names an encoding "
     "the plug-in cannot send. Set it to UTF-8, Shift_JIS, EUC-JP or ISO-2022-JP, whichever the "
     "site takes."},
    // umEmptyGroup
    {"設定ファイル「{file}」のグループ [{section}] の Sites キーにサイト名がありません。"
     "サイトのセクション名をコンマで区切って書いてください。",
     "The group [{section}] in the settings file \"{file}\" lists no site in its Sites key. "
     "Write its sites' names there, separated by commas."},
    // umGroupMissingSite
    {"設定ファイル「{file}」のグループ [{section}] の Sites キーにある「{member}」は、この"
     "ファイルのサイトではありません。名前を確かめるか、Prefix のある [{member}] セクションを"
     "追加してください。",
     "The group [{section}] in the settings file \"{file}\" lists \"{member}\" in its Sites "
     "key, which is no site of the file. Check the name, or add the site [{member}] with its "
     "Prefix."},
    // umGroupInGroup
    {"設定ファイル「{file}」のグループ [{section}] の Sites キーにある「{member}」はグループ"
     "です。グループの代わりに、そのサイトの名前を書いてください。",
     "The group [{section}] in the settings file \"{file}\" lists \"{member}\" in its Sites "
     "key, which is itself a group. List that group's sites instead."},
    // umGroupTooLarge
    {"設定ファイル「{file}」のグループ [{section}] の Sites キーには {limit} を超えるサイトが"
     "あります ({position} 番目は「{member}」)。{limit} サイトまでのグループに分けてください。",
     "The group [{section}] in the settings file \"{file}\" lists more than {limit} sites in its "
     "Sites key, the {position}th being \"{member}\". Split it into groups of {limit} sites or "
     "fewer."},
    // umMissingBuiltInEngine
    {"設定ファイル「{file}」がなく、組み込みのサイトにも「{section}」はありません。マクロに"
     "書いたサイト名を確かめるか、メニューの「サイトの追加と編集...」で設定ファイルを作って"
     "サイトを追加してください。",
     "There is no settings file \"{file}\", and no built-in site is named \"{section}\". Check "
     "the site's name in the macro, or make the settings file with \"Add or edit sites...\" in "
     "the menu of sites and add the site there."},
    // umNoRoamingFolder
    {"Windows がこのユーザーのアプリケーション データ (Roaming) フォルダーを示さないため、"
     "自分用の設定ファイル %APPDATA%\\Kestrova\\Kestrova.ini を作れません。代わりに、"
     "秀丸エディタの Hidemaru.exe と同じフォルダーに Kestrova.ini を置いてください。",
     "Your own settings file %APPDATA%\\Kestrova\\Kestrova.ini cannot be made, as Windows "
     "names no roaming application-data folder for this user. Put a Kestrova.ini next to the "
     "editor's Hidemaru.exe instead."},
    // umSettingsNotMade
    {"自分用の設定ファイル「{file}」を作れません: {reason}"
     "そのフォルダーに書き込めるか、ドライブに空きがあるかを確かめてください。",
     "Your own settings file \"{file}\" cannot be made: {reason} Check that you may write in "
     "its folder and that its drive has room."},
    // umSettingsNotOpened
    {"設定ファイル「{file}」を開けません: {reason}"
     "秀丸エディタの「ファイル」メニューから開いてください。",
     "The settings file \"{file}\" cannot be opened: {reason} Open it from the editor's File "
     "menu instead."},
    // umSettingsTooLarge
    {"設定ファイル「{file}」は {length} バイトあり、読める {limit} バイトを超えるので読みません。"
     "正しいファイルか確かめ、小さくしてください。",
     "The settings file \"{file}\" holds {length} bytes, more than the {limit} a settings file "
     "may hold, so it is not read. Check that it is the right file, and make it smaller."},
    // umFolderNotMade
    {"自分用の設定ファイルのフォルダー「{file}」を作れません: {reason}"
     "そこにフォルダーを作れるか確かめてください。",
     "The folder \"{file}\" for your own settings file cannot be made: {reason} Check that you "
     "may make a folder there."},
    // umFileInFolderPlace
    {"自分用の設定ファイルのフォルダー「{file}」を作れません。同じ名前のファイルがあるので、"
     "そのファイルの名前を変えるか削除してください。",
     "The folder \"{file}\" for your own settings file cannot be made, as a file of that name "
     "stands there. Rename or remove that file."},
    // umUnfinishedFileLeft
    {"自分用の設定ファイルを作れません: {reason}作りかけのファイル「{file}」も消せなかったので、"
     "削除してください。",
     "Your own settings file cannot be made: {reason} Its unfinished copy \"{file}\" could not "
     "be removed either, so delete it."},
    // umAddressRefused
    {"設定ファイル「{file}」の [{section}] のアドレスは「{value}」で始まり、https: などの"
     "スキームで始まっていません。ファイルやパス、file: や shell: は開かないので、Prefix か Url "
     "を https:// などで始まるアドレスに直してください。",
     "The address of [{section}] in the settings file \"{file}\" begins with \"{value}\", not "
     "with a scheme such as https:. Files, paths, file: and shell: are never opened: correct its "
     "Prefix or Url to an address such as https://..."},
    // umUrlWithoutPlaceholder
    {"設定ファイル「{file}」の [{section}] の Url に、検索語の入る所を示す %s がありません。"
     "検索語の入る所に %s を書いてください。",
     "The Url of [{section}] in the settings file \"{file}\" has no %s to show where the search "
     "terms go. Write %s there."},
    // umUrlTooLong
    {"設定ファイル「{file}」の [{section}] の Url は検索語を除いて {length} 文字あり、開ける "
     "URL の上限 {limit} 文字を超えています。Url を短くしてください。",
     "The Url of [{section}] in the settings file \"{file}\" is {length} characters without the "
     "search terms, more than the {limit} an address may have. Shorten it."},
    // umSelectionNotOpened
    {"選択したアドレスのサイト「{site}」を開けません: {reason}アドレスを確かめてください。",
     "Windows cannot open the selected address's site {site}: {reason} Check the address."},
};

// Texts are indexed by TUserMessage, so their order must match the enum's and umSelectionNotOpened
// must stay its last value; the assertion checks only the count.
static_assert(sizeof MessageTexts / sizeof MessageTexts[0] == umSelectionNotOpened + 1,
              "one text for every message");

// Whether every text of Texts names only slots.
template <std::size_t Count>
constexpr bool NamesOnlySlots(const TMessageText (&Texts)[Count])
{
  // Both languages are checked, so a slot misspelt in either one fails the build.
  for (const TMessageText& Text : Texts)
    if (!NamesOnlySlots(Text.Japanese) || !NamesOnlySlots(Text.English))
      return false;
  return true;
}

// Checked while compiling, so FillSlots never meets an unknown name in these texts.
static_assert(NamesOnlySlots(MessageTexts), "every {name} of a message is a slot's");

// The menu's texts, by TMenuText. An item without an access key: the sites
// have the keys 1 to 9, 0 and A to Z.
constexpr TMessageText MenuTexts[] = {
    // mtQueryHeader
    {"\"{query}\" を検索", "Search for \"{query}\""},
    // mtNothingSelected
    {"(選択範囲なし: サイトのページを開きます)", "(Nothing selected: opens the site's page)"},
    // mtNoSites
    {"(サイトがありません)", "(no sites)"},
    // mtEditSites
    {"サイトの追加と編集...", "Add or edit sites..."},
    // mtOpenAddress
    {"このアドレスを開く: {query}", "Open this address: {query}"},
};

// Texts are indexed by TMenuText, so mtOpenAddress must stay its last value and the order must
// match the enum's.
static_assert(sizeof MenuTexts / sizeof MenuTexts[0] == mtOpenAddress + 1,
              "one text for every item");
// The menu texts use only the query slot, but any slot name would pass here.
static_assert(NamesOnlySlots(MenuTexts), "every {name} of the menu is a slot's");

// Appends UTF-8 text with each control character (U+0000 to U+001F and
// U+007F, single bytes in UTF-8) replaced by U+FFFD.
void AppendShown(std::string& Message, std::string_view Text)
{
  // Each byte below 0x20 or equal to 0x7F becomes the three bytes of U+FFFD, so a value cannot put
  // a line break or another control into a message; bytes from 0x80 up, which make multi-byte
  // characters, are copied unchanged. Example: "a\nb" becomes "a", U+FFFD, "b".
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
  // Each pass copies the text up to the next "{", then either a slot's value or the braces as
  // written.
  while (Pos < Template.size()) {
    const std::size_t Open = Template.find('{', Pos);
    // Searching from npos finds nothing, so when no "{" remains Close is npos too and the rest is
    // copied whole.
    const std::size_t Close = Template.find('}', Open);
    if (Open == Template.npos || Close == Template.npos) {
      Filled += Template.substr(Pos);
      break;
    }
    Filled += Template.substr(Pos, Open - Pos);
    const std::optional<TMessageSlot> Slot = SlotNamed(Template.substr(Open + 1, Close - Open - 1));
    // A known slot that Slots does not supply stays in the text with its braces; for example
    // "{reason}" is shown as written when no reason is given.
    const std::optional<std::string_view> Value = Slot ? Slots.Find(*Slot) : std::nullopt;
    if (Value)
      AppendShown(Filled, *Value);
    else
      Filled += Template.substr(Open, Close + 1 - Open);
    // Resuming in Template after "}" means a value that itself contains "{file}" is never filled
    // again.
    Pos = Close + 1;
  }
  return Filled;
}

} // namespace

// Japanese picks the first text of the pair, else the English one; both go through the same
// FillSlots.
std::string FormatUserMessage(TUserMessage Message, bool Japanese, const TMessageSlots& Slots)
{
  // Message indexes the table without a check, so it must be one of the enum's values.
  const TMessageText& Text = MessageTexts[Message];
  return FillSlots(Japanese ? Text.Japanese : Text.English, Slots);
}

std::string FormatMenuText(TMenuText Menu, bool Japanese, const TMessageSlots& Slots)
{
  // Menu must likewise be one of TMenuText's values.
  const TMessageText& Text = MenuTexts[Menu];
  return FillSlots(Japanese ? Text.Japanese : Text.English, Slots);
}

// Example: Title "Dict" with Count 1 in English gives "Dict (1 site)", and with Count 3 gives
// "Dict (3 sites)"; Japanese uses one form for every count.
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
  // The platform decides the language at each call; the caller only chooses the message and its
  // slots.
  Platform.ShowMessage(Owner, FormatUserMessage(Message, Platform.UserLanguageIsJapanese(), Slots));
}

} // namespace kestrova
