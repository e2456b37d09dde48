/*
 * Builds the benchmark inputs in memory. Each vocabulary entry is held as UTF-16 and is also
 * converted once to code page 932 through TConverter, a wrapper that owns one iconv descriptor.
 * Compose strings words and weighted separators together in the order a seeded std::mt19937_64
 * gives, then pads with spaces, so equal seeds give equal bytes. JapaneseText, CommandSelections
 * and AsciiText all go through Compose; the settings texts are fixed literals around PresetSites.
 * Recode, DecodeCp932 and TLoadedConversions use TConverter directly, and CpuModel reads
 * /proc/cpuinfo.
 */
#include "BenchInputs.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include <iconv.h>

namespace kestrova::bench {

namespace {

// The Japanese vocabulary, a few hundred entries. Every character lies in
// JIS X 0208 or is a half-width katakana, and none is one of the characters
// that code page 932 maps differently from EUC-JP (the wave dash, the minus
// sign, the parallel sign, the cent/pound/not signs) nor an extension
// character: so iconv converts the whole text to EUC-JP, EUC-JP-MS and
// ISO-2022-JP-3 and the baselines measure a full conversion.
// The word lists stay packed as written.
// clang-format off
const char16_t* const JapaneseWords[] = {
    // kanji compounds, common and rarer (level 2) ones
    u"東京", u"大阪", u"京都", u"名古屋", u"横浜", u"日本語", u"検索", u"変換", u"文字列", u"漢字",
    u"平仮名", u"片仮名", u"半角", u"全角", u"情報", u"技術", u"開発", u"設定", u"秀丸", u"編集",
    u"文書", u"辞書", u"電車", u"駅前", u"新幹線", u"天気予報", u"経済", u"政治", u"歴史", u"地図",
    u"料理", u"旅行", u"温泉", u"写真", u"音楽", u"映画", u"図書館", u"大学", u"研究所", u"会社",
    u"社長", u"会議", u"資料", u"価格", u"比較", u"通信", u"携帯電話", u"電子", u"世界", u"国際",
    u"自然", u"環境", u"科学", u"数学", u"物理", u"化学", u"生物", u"医学", u"健康", u"病院",
    u"薬局", u"学校", u"先生", u"学生", u"試験", u"問題", u"答案", u"時間", u"今日", u"明日",
    u"昨日", u"毎日", u"週末", u"春夏秋冬", u"北海道", u"沖縄", u"富士山", u"桜", u"紅葉", u"新聞",
    u"雑誌", u"小説", u"作家", u"漫画", u"番組", u"放送", u"野球", u"相撲", u"将棋", u"囲碁",
    u"茶道", u"書道", u"寿司", u"天麩羅", u"蕎麦", u"饂飩", u"味噌汁", u"醤油", u"豆腐", u"納豆",
    u"緑茶", u"珈琲", u"鬱蒼", u"薔薇", u"檸檬", u"憂鬱", u"麒麟", u"龍", u"齟齬", u"顰蹙",
    u"東京都千代田区", u"株式会社", u"有限会社", u"取扱説明書", u"文字化け", u"全文検索", u"正規表現",
    u"改行", u"空白", u"記号", u"句読点", u"数字", u"英語", u"中国語", u"韓国語", u"翻訳", u"発音",
    u"意味", u"用例", u"類義語", u"対義語", u"熟語", u"慣用句", u"故事成語", u"四字熟語", u"一期一会",
    u"温故知新", u"花鳥風月", u"森羅万象", u"山", u"川", u"海", u"空", u"雨", u"雪", u"風", u"花",
    u"鳥", u"月", u"星", u"人", u"心", u"愛", u"夢", u"光", u"影", u"道",
    // hiragana
    u"ありがとう", u"こんにちは", u"おはよう", u"すみません", u"よろしく", u"ください", u"ですか",
    u"ました", u"でしょう", u"について", u"かもしれない", u"ところ", u"ばかり", u"なるほど",
    u"いただきます", u"ごちそうさま", u"おやすみ", u"さようなら", u"ちょっと", u"やっぱり", u"もちろん",
    u"それから", u"しかし", u"だから", u"つまり", u"たとえば", u"ひらがな", u"きれい", u"たのしい",
    u"うれしい", u"かなしい", u"おいしい", u"あたらしい", u"ふるい", u"はやい", u"おそい", u"ゆっくり",
    u"すこし", u"たくさん", u"みんな", u"いっしょ", u"ぜんぶ", u"どうぞ", u"いいえ", u"はい", u"ねこ",
    u"いぬ", u"さくら", u"ゆき", u"は", u"が", u"を", u"に", u"で", u"と", u"の", u"へ", u"から",
    u"まで", u"より", u"です", u"ます", u"した", u"する", u"いる", u"ある", u"なる", u"こと",
    // katakana
    u"コンピュータ", u"インターネット", u"ソフトウェア", u"プログラム", u"データベース", u"エディタ",
    u"キーボード", u"マウス", u"ディスプレイ", u"サーバー", u"ネットワーク", u"セキュリティ",
    u"パスワード", u"ダウンロード", u"アップデート", u"ファイル", u"フォルダ", u"ウィンドウ", u"メニュー",
    u"ボタン", u"テキスト", u"フィルタ", u"プラグイン", u"エンコード", u"ブラウザ", u"ホームページ",
    u"ニュース", u"スポーツ", u"サッカー", u"テニス", u"ゴルフ", u"ラーメン", u"カレーライス", u"コーヒー",
    u"チョコレート", u"ケーキ", u"アイスクリーム", u"ホテル", u"レストラン", u"デパート", u"コンビニ",
    u"タクシー", u"バス", u"トイレ", u"エレベーター", u"カメラ", u"ビデオ", u"テレビ", u"ラジオ",
    u"ピアノ", u"ギター", u"ヴァイオリン", u"ヶ月", u"グーグル", u"ウェブ", u"クエリ", u"ユーザー",
    // half-width katakana and half-width punctuation
    u"ｶﾀｶﾅ", u"ﾃｽﾄ", u"ｺﾝﾋﾟｭｰﾀ", u"ﾃﾞｰﾀ", u"ﾌｧｲﾙ", u"ｻｰﾋﾞｽ", u"ﾒｰﾙ", u"ﾊﾟｿｺﾝ", u"ｽﾏﾎ", u"ｱﾌﾟﾘ",
    u"ｹﾞｰﾑ", u"ﾆｭｰｽ", u"ｼｽﾃﾑ", u"ﾛｸﾞｲﾝ", u"ﾍﾙﾌﾟ", u"ﾊﾞｰｼﾞｮﾝ", u"ﾄﾞｷｭﾒﾝﾄ", u"ｷｬﾝｾﾙ", u"ｴﾗｰ",
    u"ｵﾝﾗｲﾝ", u"ｲﾝｽﾄｰﾙ", u"ﾌﾟﾘﾝﾀ", u"ﾓﾆﾀ", u"ﾏｳｽ", u"ｷｰ", u"ｶﾅ｡", u"｢ｶｷﾞ｣", u"ｱ､ｲ､ｳ", u"ﾀﾞｲｱﾛｸﾞ",
    u"ｳｨﾝﾄﾞｳ", u"ｶｰｿﾙ", u"ｺﾋﾟｰ", u"ﾍﾟｰｽﾄ",
    // ASCII words among Japanese text
    u"Hidemaru", u"Windows", u"Google", u"search", u"filter", u"plugin", u"UTF-8", u"Shift_JIS",
    u"EUC-JP", u"ISO-2022-JP", u"HTTP", u"URL", u"C++", u"API", u"2024", u"1.0.0", u"OK", u"PDF",
    u"user@example.com", u"100%", u"#tag", u"(test)", u"a+b=c", u"x86_64", u"Tokyo", u"JR",
    // full-width letters and digits
    u"ＡＢＣ", u"１２３", u"２０２４年", u"４月１日", u"第３回", u"ＵＲＬ", u"ＰＤＦ", u"Ｗｅｂ",
    // punctuation and symbols
    u"「", u"」", u"『", u"』", u"（", u"）", u"【", u"】", u"・", u"：", u"？", u"！", u"…", u"※",
    u"〒", u"＃", u"＆", u"＊", u"＠", u"＋", u"＝", u"＜", u"＞", u"￥", u"○", u"●", u"△", u"▲",
    u"□", u"■", u"◆", u"★", u"☆", u"→", u"←", u"↑", u"↓", u"々", u"〆", u"ー", u"〃", u"％",
    // phrases
    u"東京駅から新宿まで", u"日本語の文字コード", u"秀丸エディタで検索", u"ｶﾀｶﾅとカタカナ",
    u"今日は良い天気です", u"明日の会議について", u"ご確認ください", u"お問い合わせ先",
    u"詳しくはこちら", u"よくある質問", u"利用規約に同意する", u"個人情報の取り扱い",
    u"検索結果を表示", u"次のページへ", u"前のページに戻る", u"送料無料", u"在庫あり",
    u"本日のおすすめ", u"営業時間は午前９時から", u"駅から徒歩５分", u"ご注文はこちら",
    u"新しいバージョンが公開されました", u"ファイルを保存しますか？", u"変更を元に戻す",
    u"吾輩は猫である", u"名前はまだ無い", u"国境の長いトンネルを抜けると雪国であった",
};

// Separators between words, as (text, weight): mostly none, sometimes a
// space, Japanese punctuation, an ideographic space or a line break.
struct TSeparator {
  // Zero-terminated UTF-16, measured by WideLength; the empty entry stands for no separator at
  // all.
  const char16_t* Text;
  // Relative chance against the table's sum: the Japanese weights add to 100, so no separator
  // comes 60 times in 100 and a line break 5.
  unsigned Weight;
};
const TSeparator JapaneseSeparators[] = {
    {u"", 60}, {u" ", 12}, {u"、", 10}, {u"。", 8}, {u"\r\n", 5}, {u"　", 5},
};

// Every entry is pure ASCII, which AsciiText needs to widen each byte into one UTF-16 unit.
const char* const AsciiWords[] = {
    "the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "Hello", "world", "search",
    "filter", "plugin", "text", "editor", "Hidemaru", "Windows", "Google", "query", "string",
    "encoding", "UTF-8", "Shift_JIS", "EUC-JP", "ISO-2022-JP", "HTTP", "URL", "C++", "API",
    "version", "2024", "1.0.0", "README", "config.ini", "user@example.com", "100%", "#tag",
    "(test)", "[note]", "a+b=c", "3.14", "OK", "Tokyo", "Osaka", "Kyoto", "Japan", "foo_bar",
    "path/to/file", "x86_64", "GNU", "Linux", "iconv", "libcurl", "benchmark", "throughput",
    "memory", "buffer", "convert", "escape", "percent", "settings", "section", "value", "key",
    "Prefix", "Suffix", "Encode", "https://example.org/", "index.html", "?q=", "&lang=ja",
    "it's", "don't", "\"quoted\"", "<tag>", "{brace}", "~home", "a-b.c_d", "$HOME", "*star*",
    "NULL", "0x7F", "42", "1,000", "9:30", "2024-04-01", "O'Brien", "e.g.", "i.e.", "etc.",
};

// The weights again add to 100, and none of these separators is empty.
const TSeparator AsciiSeparators[] = {
    {u" ", 70}, {u", ", 10}, {u". ", 10}, {u"\r\n", 6}, {u"\t", 2}, {u"; ", 2},
};
// clang-format on

// An iconv descriptor for the input generators, closed on every way out.
class TConverter {
public:
  // iconv_open reports failure as (iconv_t)-1, not null. The constructor throws before the object
  // exists, so the destructor never closes an invalid handle.
  TConverter(const char* To, const char* From) : Handle(iconv_open(To, From))
  {
    if (Handle == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert from ") + From + " to " + To);
  }
  // Runs on every way out of the owner's scope, exceptions from Convert included.
  ~TConverter() { iconv_close(Handle); }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  // Converts all of In; throws when any byte does not convert.
  std::string Convert(const void* In, std::size_t Length, std::size_t OutPerInByte)
  {
    // Callers pass the worst-case growth: 1 for UTF-16 to code page 932 (two bytes in, at most two
    // out), 2 for code page 932 to UTF-16, and 4 in Recode. A buffer that is still too small makes
    // iconv fail with E2BIG, and this function then throws instead of growing the buffer.
    std::string Out(Length * OutPerInByte + 16, '\0');
    // iconv takes a non-const char** for its input pointer, although it only advances that
    // pointer.
    char* InPos = const_cast<char*>(static_cast<const char*>(In));
    std::size_t InLeft = Length;
    char* OutPos = Out.data();
    std::size_t OutLeft = Out.size();
    // Calling iconv with null buffers puts the descriptor back in its initial shift state, so a
    // reused descriptor does not carry state from the last call.
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    // On failure InLeft still counts the unconverted bytes, so Length - InLeft is the offset where
    // conversion stopped.
    if (iconv(Handle, &InPos, &InLeft, &OutPos, &OutLeft) == static_cast<std::size_t>(-1))
      throw std::runtime_error("iconv stopped at input byte " + std::to_string(Length - InLeft) +
                               " (errno " + std::to_string(errno) + ")");
    // Drops the unused tail of the buffer, leaving exactly the bytes that were written.
    Out.resize(Out.size() - OutLeft);
    return Out;
  }

private:
  iconv_t Handle;
};

// Counts code units up to the terminating zero; the empty separator gives 0.
std::size_t WideLength(const char16_t* Text)
{
  std::size_t Length = 0;
  while (Text[Length] != 0)
    ++Length;
  return Length;
}

// A vocabulary entry in both forms.
struct TWord {
  std::string Sjis;
  std::u16string Wide;
};

TWord MakeWord(TConverter& ToSjis, const char16_t* Text)
{
  // Wide is the entry as written. Sjis is converted from those same units with an output ratio of
  // 1.
  TWord Word{{}, std::u16string(Text, WideLength(Text))};
  try {
    Word.Sjis = ToSjis.Convert(Word.Wide.data(), Word.Wide.size() * sizeof(char16_t), 1);
  } catch (const std::runtime_error& Error) {
    std::string Utf8;
    for (char16_t Unit : Word.Wide)
      Utf8 += std::to_string(static_cast<unsigned>(Unit)) + " ";
    throw std::runtime_error("word not in code page 932 (code units " + Utf8 +
                             "): " + Error.what());
  }
  return Word;
}

// Picks an index by weight from the generator.
template <std::size_t N>
std::size_t PickWeighted(std::mt19937_64& Random, const TSeparator (&Table)[N])
{
  // Precondition: the weights must not sum to zero, or the modulo below divides by zero.
  unsigned Total = 0;
  for (const TSeparator& Separator : Table)
    Total += Separator.Weight;
  unsigned Draw = static_cast<unsigned>(Random() % Total);
  // Walks the table subtracting weights. With the Japanese table and Draw 65: 65 is not below 60,
  // so Draw becomes 5, which is below 12, giving index 1, the space.
  for (std::size_t Index = 0; Index < N; ++Index) {
    if (Draw < Table[Index].Weight)
      return Index;
    Draw -= Table[Index].Weight;
  }
  // Not reached while Draw < Total, since the weights sum to Total.
  return N - 1;
}

// Draws words and separators until the next piece would pass Size, then pads
// with spaces to exactly Size bytes of code page 932.
template <std::size_t NSep>
TText Compose(const std::vector<TWord>& Words, const TSeparator (&Separators)[NSep],
              std::size_t Size, std::uint64_t Seed)
{
  // The separators are converted once per Compose call, with a descriptor of their own.
  TConverter ToSjis("CP932", "UTF-16LE");
  std::vector<TWord> Seps;
  for (const TSeparator& Separator : Separators)
    Seps.push_back(MakeWord(ToSjis, Separator.Text));

  // std::mt19937_64 gives the same sequence on every standard library, and
  // the draws use plain modulo so that the text is the same everywhere.
  std::mt19937_64 Random(Seed);
  TText Text;
  Text.Sjis.reserve(Size);
  Text.Wide.reserve(Size);
  for (;;) {
    // Each round makes exactly two draws, word first and then separator. Reordering or adding
    // draws changes every generated text.
    const TWord& Word = Words[Random() % Words.size()];
    const TWord& Sep = Seps[PickWeighted(Random, Separators)];
    // The word and its separator are tested as one piece, so the text stops at the first pair that
    // does not fit. Example: Size 4096, 4090 bytes so far, a 4-byte word and "、" (2 bytes) give
    // 4096, which is appended, and the next pair breaks the loop. Because the draws are the same
    // for any Size, smaller texts are beginnings of larger ones.
    if (Text.Sjis.size() + Word.Sjis.size() + Sep.Sjis.size() > Size)
      break;
    Text.Sjis += Word.Sjis;
    Text.Sjis += Sep.Sjis;
    Text.Wide += Word.Wide;
    Text.Wide += Sep.Wide;
  }
  // Wide must be padded before Sjis, because the count reads Text.Sjis.size(), which the next line
  // changes. A space is one byte and one unit, so both forms stay the same text.
  Text.Wide.append(Size - Text.Sjis.size(), u' ');
  Text.Sjis.append(Size - Text.Sjis.size(), ' ');
  return Text;
}

// The entries of section [Presets], alike in every settings text.
const char PresetSites[] = "Yahoo=https://search.yahoo.co.jp/search?p=\r\n"
                           "Bing=https://www.bing.com/search?setlang=ja&q=\r\n"
                           "Wikipedia=https://ja.wikipedia.org/w/index.php?search=\r\n"
                           "Goo=https://search.goo.ne.jp/web.jsp?MT=\r\n"
                           "Amazon=https://www.amazon.co.jp/s?k=\r\n"
                           "Weblio=https://www.weblio.jp/content/\r\n"
                           "Kotobank=https://kotobank.jp/search?q=\r\n"
                           "YahooEncode=UTF8\r\n"
                           "GooEncode=EUC\r\n";

} // namespace

// Outside the anonymous namespace because the header declares both strings for use elsewhere.
const char SettingsPrefix[] = "https://www.google.co.jp/search?hl=ja&q=";
const char SettingsSuffix[] = "&lr=lang_ja&ie=auto";

TText JapaneseText(std::size_t Size, std::uint64_t Seed)
{
  // One descriptor serves the conversion of every vocabulary entry.
  TConverter ToSjis("CP932", "UTF-16LE");
  std::vector<TWord> Words;
  for (const char16_t* Word : JapaneseWords)
    Words.push_back(MakeWord(ToSjis, Word));
  return Compose(Words, JapaneseSeparators, Size, Seed);
}

std::vector<TSelection> CommandSelections()
{
  // Any fixed value; changing it changes the measured text.
  constexpr std::uint64_t Seed = 0x53656C6563740040;
  std::vector<TSelection> Selections;
  // The sizes are 4096, 1048576 and 67108864 bytes; all use the one Seed.
  for (const auto& [Name, Size] : {std::pair{"japanese4KiB", std::size_t{4} << 10},
                                   std::pair{"japanese1MiB", std::size_t{1} << 20},
                                   std::pair{"japanese64MiB", std::size_t{64} << 20}}) {
    TText Text = JapaneseText(Size, Seed);
    // Bytes is the code page 932 size, which equals Size because Compose pads exactly. Only the
    // UTF-16 form is kept.
    Selections.push_back({Name, Text.Sjis.size(), std::move(Text.Wide)});
  }
  return Selections;
}

std::string AsciiText(std::size_t Size, std::uint64_t Seed)
{
  std::vector<TWord> Words;
  for (const char* Word : AsciiWords) {
    const std::string Bytes(Word);
    // Widening byte by byte is exact only because every entry is ASCII.
    Words.push_back({Bytes, std::u16string(Bytes.begin(), Bytes.end())});
  }
  // Compose still converts the ASCII separators through code page 932, which leaves their bytes
  // unchanged.
  return Compose(Words, AsciiSeparators, Size, Seed).Sjis;
}

// Encode is inserted as given, without any check against the values the comment line lists.
std::string SettingsText(const std::string& Encode)
{
  return std::string("; Kestrova.ini: settings of the web search filter\r\n"
                     "; Lines starting with a semicolon are comments.\r\n"
                     "\r\n"
                     "[Display]\r\n"
                     "Width=640\r\n"
                     "Height=480\r\n"
                     "Font=MS Gothic\r\n"
                     "\r\n"
                     "[General]\r\n"
                     "; The search site: the query goes between Prefix and Suffix.\r\n"
                     "Prefix=") +
         SettingsPrefix +
         "\r\n"
         "Suffix=" +
         SettingsSuffix +
         "\r\n"
         "; SJIS, JIS, EUC or UTF8\r\n"
         "Encode=" +
         Encode +
         "\r\n"
         "\r\n"
         "[Presets]\r\n"
         "; Other sites, kept for copying into General.\r\n" +
         PresetSites +
         "\r\n"
         "[History]\r\n"
         "Last=2024-04-01\r\n"
         "Count=42\r\n";
}

std::string JapaneseSettingsText()
{
  return std::string("; Kestrova.ini: ウェブ検索フィルタの設定\r\n"
                     "; セミコロンで始まる行はコメントです。\r\n"
                     "\r\n"
                     "[Display]\r\n"
                     "Width=640\r\n"
                     "Height=480\r\n"
                     "Font=ＭＳ ゴシック\r\n"
                     "\r\n"
                     "[General]\r\n"
                     "; 検索サイト: 検索語は Prefix と Suffix の間に入ります。\r\n"
                     "Prefix=https://ja.wikipedia.org/wiki/特別:検索?search=\r\n"
                     "Suffix=&fulltext=1\r\n"
                     "; SJIS、JIS、EUC または UTF8\r\n"
                     "Encode=UTF8\r\n"
                     "\r\n"
                     "[Presets]\r\n"
                     "; ほかのサイト。General に写して使います。\r\n") +
         PresetSites +
         "\r\n"
         "[History]\r\n"
         "; 最後に検索した日と回数\r\n"
         "Last=2024-04-01\r\n"
         "Count=42\r\n";
}

std::string Recode(const std::string& Bytes, const char* From, const char* To)
{
  // TConverter takes (To, From), the reverse of this function's parameter order.
  TConverter Converter(To, From);
  return Converter.Convert(Bytes.data(), Bytes.size(), 4);
}

std::u16string DecodeCp932(const std::string& Bytes)
{
  TConverter ToWide("UTF-16LE", "CP932");
  const std::string Out = ToWide.Convert(Bytes.data(), Bytes.size(), 2);
  // The byte copy treats UTF-16LE as the host's char16_t layout, which holds on little-endian
  // hosts.
  std::u16string Wide(Out.size() / 2, u'\0');
  std::copy(Out.begin(), Out.end(), reinterpret_cast<char*>(Wide.data()));
  return Wide;
}

// The two descriptors are only held open and never used to convert. If the second cannot open, the
// first is closed as construction unwinds.
struct TLoadedConversions::THeld {
  TConverter FromWide{"CP932", "UTF-16LE"};
  TConverter ToUtf8{"UTF-8", "CP932"};
};

// Throws the converters' std::runtime_error when iconv cannot open either direction.
TLoadedConversions::TLoadedConversions() : Held(std::make_unique<THeld>()) {}

// Defined here, where THeld is complete, because std::unique_ptr needs the full type to delete it.
TLoadedConversions::~TLoadedConversions() = default;

std::string CpuModel()
{
  std::ifstream Info("/proc/cpuinfo");
  std::string Line;
  while (std::getline(Info, Line))
    if (Line.rfind("model name", 0) == 0) {
      const std::size_t Colon = Line.find(':');
      if (Colon != Line.npos)
        return Line.substr(Line.find_first_not_of(' ', Colon + 1));
    }
  // Also reached when the file cannot be opened, since getline then fails at once.
  return "unknown";
}

} // namespace kestrova::bench
