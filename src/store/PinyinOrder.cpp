#include "store/PinyinOrder.h"

#include "store/Database.h"

#include <QByteArrayView>
#include <QCollator>
#include <QLocale>

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zqb {
namespace {

QLocale pinyinLocale() { return QLocale(QLocale::Chinese, QLocale::China); }

QCollator pinyinCollator()
{
    QCollator collator(pinyinLocale());
    collator.setNumericMode(true);
    return collator;
}

// The engine QCollator uses, opened with the same locale and settings, but
// fed UTF-8 as SQLite hands it over: no two conversions to UTF-16 (and their
// allocations) per comparison.
class Utf8Collator {
public:
    Utf8Collator()
    {
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray name = pinyinLocale().bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
        m_collator = ucol_open(name.constData(), &status);
        if (U_FAILURE(status)) {
            close();
            return;
        }
        const std::pair<UColAttribute, UColAttributeValue> settings[] = { { UCOL_NORMALIZATION_MODE, UCOL_ON },
            { UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH }, { UCOL_NUMERIC_COLLATION, UCOL_ON },
            { UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE } };
        for (const auto& [attribute, value] : settings)
            ucol_setAttribute(m_collator, attribute, value, &status);
        if (U_FAILURE(status))
            close();
    }
    ~Utf8Collator() { close(); }
    Utf8Collator(const Utf8Collator&) = delete;
    Utf8Collator& operator=(const Utf8Collator&) = delete;

    bool usable() const { return m_collator != nullptr; }

    // Both texts well-formed UTF-8.
    int compare(std::string_view a, std::string_view b) const
    {
        UErrorCode status = U_ZERO_ERROR;
        return ucol_strcollUTF8(m_collator, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
    }

    // The sort key of a text, without its closing NUL: keys compare as bytes
    // the way the texts compare. Empty when the engine fails (a key of any
    // text has at least its level separators).
    std::string sortKey(const QString& text) const
    {
        const auto* units = reinterpret_cast<const UChar*>(text.utf16());
        std::string key(size_t(16 + text.size() * 4), '\0');
        int32_t size = ucol_getSortKey(m_collator, units, int32_t(text.size()), reinterpret_cast<uint8_t*>(key.data()),
                                       int32_t(key.size()));
        if (size > int32_t(key.size())) {
            key.resize(size_t(size));
            size = ucol_getSortKey(m_collator, units, int32_t(text.size()), reinterpret_cast<uint8_t*>(key.data()),
                                   int32_t(key.size()));
        }
        key.resize(size_t(size > 0 ? size - 1 : 0));
        return key;
    }

private:
    void close()
    {
        if (m_collator)
            ucol_close(m_collator);
        m_collator = nullptr;
    }

    UCollator* m_collator = nullptr;
};

// The ordering on a connection. A sort of names compares the same few dozen
// texts again and again: each gets its sort key once and the pair compares as
// bytes. A text gets its key when it comes a second time: a first page in the
// order of remarks compares nearly every row's new text once, against the
// page's last, and a key costs more than that one comparison. Past the bound
// texts are compared directly.
struct PinyinOrder {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    // Texts and keys together, with a node's overhead each: at most 8 MiB,
    // and 512 KiB of hashes of the texts met once.
    static constexpr size_t kMaxKeys = 50000;
    static constexpr size_t kMaxKeyBytes = size_t(8) << 20;
    static constexpr size_t kEntryOverhead = 96;
    static constexpr size_t kSeenSlots = size_t(1) << 16;

    Utf8Collator direct;
    QCollator collator = pinyinCollator();
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> keys;
    size_t keyBytes = 0;
    std::vector<size_t> seen = std::vector<size_t>(kSeenSlots, 0);

    static bool wellFormed(std::string_view text)
    {
        return QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8();
    }

    const std::string* key(std::string_view text)
    {
        if (const auto found = keys.find(text); found != keys.end())
            return &found->second;
        if (keys.size() >= kMaxKeys || keyBytes >= kMaxKeyBytes)
            return nullptr;
        const size_t hash = Hash {}(text);
        size_t& slot = seen[hash % kSeenSlots];
        if (slot != hash) {
            slot = hash;
            return nullptr;
        }
        if (!wellFormed(text))
            return nullptr;
        std::string made = direct.sortKey(QString::fromUtf8(text.data(), qsizetype(text.size())));
        if (made.empty())
            return nullptr;
        keyBytes += text.size() + made.size() + kEntryOverhead;
        return &keys.emplace(std::string(text), std::move(made)).first->second;
    }

    int compare(std::string_view a, std::string_view b)
    {
        // QCollator's own rule, ahead of the engine: the empty text first.
        if (a.empty())
            return b.empty() ? 0 : -1;
        if (b.empty())
            return 1;
        if (a == b)
            return 0;
        if (!direct.usable())
            return qtCompare(a, b);
        const std::string* first = key(a);
        const std::string* second = key(b);
        if (first && second)
            return first->compare(*second);
        // Ill-formed bytes go the way QCollator reads them.
        if (wellFormed(a) && wellFormed(b))
            return direct.compare(a, b);
        return qtCompare(a, b);
    }

    int qtCompare(std::string_view a, std::string_view b) const
    {
        return collator.compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                                QString::fromUtf8(b.data(), qsizetype(b.size())));
    }
};

int pinyinCompare(void* arg, int n1, const void* s1, int n2, const void* s2)
{
    return static_cast<PinyinOrder*>(arg)->compare(std::string_view(static_cast<const char*>(s1), size_t(n1)),
                                                   std::string_view(static_cast<const char*>(s2), size_t(n2)));
}

void destroyOrder(void* arg) { delete static_cast<PinyinOrder*>(arg); }

} // namespace

int comparePinyin(const QString& a, const QString& b)
{
    static const QCollator collator = pinyinCollator();
    return collator.compare(a, b);
}

std::optional<std::string> pinyinSortKey(std::string_view utf8)
{
    thread_local const Utf8Collator direct;
    if (!direct.usable())
        return std::nullopt;
    if (utf8.empty())
        return std::string();
    // Ill-formed bytes are read the way QCollator reads them, as the
    // collation does. Every other text's key holds at least its level
    // marks: an empty one is the engine failing.
    std::string key = direct.sortKey(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    if (key.empty())
        return std::nullopt;
    return key;
}

void registerPinyinOrder(sqlite3* db)
{
    auto* order = new PinyinOrder;
    if (sqlite3_create_collation_v2(db, Database::kCollation, SQLITE_UTF8, order, pinyinCompare, destroyOrder)
        != SQLITE_OK) {
        delete order;
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), SQLITE_ERROR);
    }
}

} // namespace zqb
