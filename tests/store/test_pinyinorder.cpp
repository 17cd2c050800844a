// The connection's name order must be QCollator's, pair for pair: through the
// kept sort keys, through the direct comparison once the keys are full, and
// for bytes that are not UTF-8.
#include "store/PinyinOrder.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zqb;

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

class Connection {
public:
    Connection()
    {
        sqlite3_open(":memory:", &m_db);
        registerPinyinOrder(m_db);
        sqlite3_prepare_v2(m_db, "SELECT (?1 > ?2 COLLATE PINYIN) - (?1 < ?2 COLLATE PINYIN)", -1, &m_compare, nullptr);
    }
    ~Connection()
    {
        sqlite3_finalize(m_compare);
        sqlite3_close(m_db);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int compare(const std::string& a, const std::string& b)
    {
        sqlite3_bind_text(m_compare, 1, a.data(), int(a.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_compare, 2, b.data(), int(b.size()), SQLITE_STATIC);
        sqlite3_step(m_compare);
        const int order = sqlite3_column_int(m_compare, 0);
        sqlite3_reset(m_compare);
        return order;
    }

    // Sorts `count` texts of their own, so that the kept keys reach their bound.
    void sortMany(int count)
    {
        sqlite3_exec(m_db, "CREATE TABLE t (x TEXT)", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO t VALUES (?)", -1, &insert, nullptr);
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < count; ++i) {
            const std::string text = "备注 " + std::to_string(i * 7919 % count) + " 第" + std::to_string(i) + "笔";
            sqlite3_bind_text(insert, 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
        sqlite3_exec(m_db, "SELECT x FROM t ORDER BY x COLLATE PINYIN", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_compare = nullptr;
};

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Mixed texts: hanzi, numbers of several lengths and scripts, latin in both
// cases, punctuation, equal prefixes, canonically equal spellings, ignorable
// and supplementary characters, long texts, an embedded NUL and ill-formed bytes.
std::vector<std::string> mixedTexts()
{
    std::vector<std::string> texts;
    for (const char16_t* text : { u"", u"阿", u"阿姨", u"阿姨工资", u"餐饮", u"交通", u"住房", u"早餐", u"周末出游",
             u"超市", u"超市购物", u"超市购物 2", u"超市购物 10", u"超市购物a", u"超市购物A", u"类别2", u"类别10",
             u"类别010", u"2026年", u"123", u"45", u"４５", u"١٢", u"1.5", u"-1", u"abc", u"ABC", u"Abc 2", u"abc 10",
             u"abc-1", u"a b", u"z", u"Zebra", u"Ω", u"ё", u"caf\u00e9", u"cafe\u0301", u"\u0001", u"\u0001a",
             u"\ufeffabc", u"😀", u"𠀀", u"行长", u"重庆" })
        texts.push_back(utf8(QString::fromUtf16(text)));
    const std::string longText = utf8(QString(200, QChar(u'账')));
    texts.push_back(longText);
    texts.push_back(longText + utf8(QStringLiteral("簿")));
    texts.push_back(longText.substr(0, longText.size() - 3) + utf8(QStringLiteral("本")));
    texts.push_back(std::string("a\0b", 3));
    for (const char* bytes : { "\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xe4\xb8", "\xe5\x8d\x88\xff" })
        texts.emplace_back(bytes);
    return texts;
}

void expectQCollatorsOrder(Connection& connection, const char* path)
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    const std::vector<std::string> texts = mixedTexts();
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            const int expected = sign(collator.compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                                                       QString::fromUtf8(b.data(), qsizetype(b.size()))));
            EXPECT_EQ(connection.compare(a, b), expected) << path << ": \"" << a << "\" vs \"" << b << '"';
        }
}

TEST(PinyinOrder, ComparesLikeQCollatorWithKeptKeysAndPastTheirBound)
{
    Connection fresh;
    expectQCollatorsOrder(fresh, "kept keys");
    Connection full;
    full.sortMany(60000);
    expectQCollatorsOrder(full, "direct");
}

// A list sorted in memory places each text by its key: keys compared as bytes
// must order every pair as the connection does.
TEST(PinyinOrder, SortKeysOrderAsTheConnection)
{
    Connection connection;
    const std::vector<std::string> texts = mixedTexts();
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            const std::optional<std::string> ka = pinyinSortKey(a);
            const std::optional<std::string> kb = pinyinSortKey(b);
            ASSERT_TRUE(ka && kb);
            EXPECT_EQ(sign(ka->compare(*kb)), connection.compare(a, b)) << '"' << a << "\" vs \"" << b << '"';
        }
}

} // namespace
