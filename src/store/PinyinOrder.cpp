#include "store/PinyinOrder.h"

#include "store/Database.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace zqb {
namespace {

QCollator pinyinCollator()
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    return collator;
}

// The collator with the sort keys of the names it has met. A sort calls the
// collation for every pair it compares, mostly on the same few dozen names;
// a key is made once per name and the pair compares as bytes. Past the
// limit (a sort on remarks meets a new text on every row) new texts are
// compared directly, so memory stays bounded.
struct PinyinOrder {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    static constexpr size_t kMaxKeys = 50000;

    QCollator collator = pinyinCollator();
    std::unordered_map<std::string, QCollatorSortKey, Hash, std::equal_to<>> keys;

    const QCollatorSortKey* key(std::string_view text)
    {
        if (const auto found = keys.find(text); found != keys.end())
            return &found->second;
        if (keys.size() >= kMaxKeys)
            return nullptr;
        const QString unicode = QString::fromUtf8(text.data(), qsizetype(text.size()));
        return &keys.emplace(std::string(text), collator.sortKey(unicode)).first->second;
    }

    int compare(std::string_view a, std::string_view b)
    {
        if (a == b)
            return 0;
        const QCollatorSortKey* first = key(a);
        const QCollatorSortKey* second = first ? key(b) : nullptr;
        if (first && second)
            return first->compare(*second);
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
