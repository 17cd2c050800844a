#include "TestDb.h" // QString printer

#include "store/IMCode.h"
#include "store/IMCodeTable.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cstring>

using namespace zqb;

namespace {

struct Case {
    const char* name; // UTF-8
    const char* code;
};

// Names the program stores, and the edges of the GBK walk.
const Case kCases[] = {
    {"工资", "GZ"},
    {"银行卡", "YHK"},
    {"重庆", "ZQ"},
    {"乐器", "LQ"},
    {"中国ABc12", "ZGABC12"},
    {"A-b c", "ABC"},
    {"①⑵Ⅻ", "1212"},
    {"αΩ", "AO"},
    {"〇", "?"},
    {"？", ""},
    {"", ""},
    {"  -_.,;:!@#$%^&*()[]{}<>/\\|'\"`~+=?", ""},
    {"，．！（）　", "?"}, // full-width punctuation vanishes, the ideographic space (row 0xA1) has no reading
    {"3号卡", "3HK"},
    {"ａ", "a"},
    {"ＡＢｃ１９", "ABc19"},
    {"我家账簿", "WJZB"},
    {"佛给髟", "FGB"},
    {"行长重乐了得着朝的地和单", "HZZLLDZCDDHD"},
    {"工资现金银卡我家账簿中国网", "GZXJYKWJZBZGW"},
    // the lists a new book starts with
    {"补助津贴", "BZJT"},
    {"银行手续费", "YHSXF"},
    {"购买数码产品", "GMSMCP"},
    {"其他投资", "QTTZ"},
    // both ends of the three character areas
    {"丂亐", "KY"},       // 0x8140, 0x8141
    {"啊齄", "AZ"},       // 0xB0A1, 0xF7FE
    {"狛", "B"},          // 0xAA40
    {"郎凉兀", "LLW"},    // compatibility ideographs read as their unified twins
    // row 0xA2: numbered symbols become digits
    {"ⅰⅹ⒈⒛⑴⒇①⑩㈠㈩ⅠⅫ", "110120120110110112"},
    {"\uE766", ""},  // 0xA2AB: an unnumbered slot
    {"\uE526", "?"}, // 0xA240: below 0xA1
    // row 0xA6: Greek
    {"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ", "ABGDEZETHIKLMNXOPRSTUPHKHPSO"},
    {"αβγδεζηθικλμνξοπρστυφχψω", "ABGDEZETHIKLMNXOPRSTUPHKHPSO"},
    {"︵", "?"}, // 0xA6E0, not a letter
    // other symbols and user-defined codes have no reading
    {"工、资", "G?Z"},
    {"\uE000", "?"}, // 0xAAA1
    // outside GBK: dropped, not a question mark
    {"工😀资", "GZ"},
    {"€", ""},     // the single byte 0x80
    {"é", "?"}, // a pinyin letter of row 0xA8: a symbol, not a letter
    {"\u200B工", "G"}, // encodes to nothing
    // U+F8F5 is the single byte 0xFF, which takes the next byte as its trail
    {"\uF8F5", ""},
    {"\uF8F5A", "?"},
    {"A\uF8F5", "A"},
};

} // namespace

TEST(RetPY, GivesInitialsLettersAndDigits)
{
    for (const Case& c : kCases) {
        EXPECT_EQ(RetPY(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
    }
}

TEST(RetPY, CutsTheCodeTo255Characters)
{
    EXPECT_EQ(RetPY(QString(300, QChar(0x5DE5))), QString(255, QLatin1Char('G'))); // 工
    // the cut applies to the code, not the name: ⑩ gives two characters
    const QString tens = RetPY(QString(200, QChar(0x2469)));
    EXPECT_EQ(tens.size(), 255);
    EXPECT_TRUE(tens.startsWith(QStringLiteral("101010")));
    EXPECT_EQ(tens.back(), QLatin1Char('1'));
}

TEST(FullPinyin, GivesTheWholeSyllable)
{
    const Case readings[] = {
        {"行", "hang"}, {"长", "zhang"}, {"重", "zhong"}, {"乐", "le"},   {"了", "le"},   {"得", "de"},
        {"着", "zhe"},  {"朝", "chao"},  {"的", "de"},    {"地", "di"},   {"和", "he"},   {"单", "dan"},
        {"工", "gong"}, {"资", "zi"},    {"现", "xian"},  {"金", "jin"},  {"银", "yin"},  {"卡", "ka"},
        {"我", "wo"},   {"家", "jia"},   {"账", "zhang"}, {"簿", "bu"},   {"中", "zhong"}, {"国", "guo"},
        {"网", "wang"}, {"佛", "fo"},    {"给", "gei"},   {"髟", "biao"}, {"绿", "lv"},   {"略", "lve"},
        {"〇", ""},     {"A", ""},       {"、", ""},      {"α", ""},      {"😀", ""},
    };
    for (const Case& c : readings) {
        const QString text = QString::fromUtf8(c.name);
        EXPECT_EQ(fullPinyin(text.front()), QString::fromUtf8(c.code)) << c.name;
    }
}

TEST(ReadingTable, CoversTheGb2312CharactersAndNoSymbols)
{
    int gb2312 = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const int syllable = imcode::kReading[imcode::readingIndex(lead, trail)];
            ASSERT_LE(syllable, imcode::kSyllableCount);
            if (syllable == 0)
                continue;
            EXPECT_FALSE(lead >= 0xA1 && lead <= 0xA9) << std::hex << lead << trail;
            EXPECT_NE(trail, 0x7Fu) << std::hex << lead;
            EXPECT_FALSE(lead == 0xD7 && trail >= 0xFA) << std::hex << trail;
            if (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1)
                ++gb2312;
        }
    }
    // every one of the 6 763 Chinese characters of GB2312
    EXPECT_EQ(gb2312, 6763);

    EXPECT_STREQ(imcode::kSyllables[0], "");
    EXPECT_STREQ(imcode::kSyllables[1], "a");
    for (int i = 1; i <= imcode::kSyllableCount; ++i) {
        const char* s = imcode::kSyllables[i];
        EXPECT_GE(std::strlen(s), 1u);
        EXPECT_LE(std::strlen(s), 6u) << s;
        EXPECT_EQ(std::strspn(s, "abcdefghijklmnopqrstuvwxyz"), std::strlen(s)) << s;
        if (i > 1) {
            EXPECT_LT(std::strcmp(imcode::kSyllables[i - 1], s), 0) << s;
        }
    }
}

// The table was generated with one GBK decoding; the program encodes with
// Qt's. Every code with a reading must decode here to the character it was
// generated from, and that character must encode back to the same code, or
// RetPY would read the wrong entry.
TEST(ReadingTable, AgreesWithTheGbkConverterInUse)
{
    QStringDecoder decoder("GBK");
    QStringEncoder encoder("GBK");
    ASSERT_TRUE(decoder.isValid());
    ASSERT_TRUE(encoder.isValid());
    std::uint32_t hash = 0x811C9DC5u;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            std::uint32_t decodedTo = 0;
            if (imcode::kReading[imcode::readingIndex(lead, trail)] != 0) {
                const char bytes[2] = {char(lead), char(trail)};
                decoder.resetState();
                const QString ch = decoder.decode(QByteArrayView(bytes, 2));
                ASSERT_EQ(ch.size(), 1) << std::hex << lead << trail;
                encoder.resetState();
                EXPECT_EQ(QByteArray(encoder.encode(ch)), QByteArray(bytes, 2)) << std::hex << lead << trail;
                decodedTo = ch.front().unicode();
            }
            hash = (hash ^ decodedTo) * 0x01000193u;
        }
    }
    EXPECT_EQ(hash, imcode::kDecodedHash);
}
