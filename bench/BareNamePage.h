#pragma once
// The best bare reads of the first page of a list in the order of a name
// column (pinyin, then ID): the few names of the book's rows, each found by
// one seek of the (book, name) index and put in pinyin order, the rows of the
// first names counted until they cover the page, then those names' rows in
// order. A sorted LIMIT over every row is not the best way to the page.
#include "RawSqlite.h"

#include "store/Database.h"
#include "store/ListQuery.h"

#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zqb::bench {

class BareNamePage {
public:
    // list: ordered by name (nameOrder set), over one table, without extra conditions.
    BareNamePage(const RawDb& db, const ListQuery& list, int pageRows)
        : m_db(db), m_list(list), m_pageRows(pageRows),
          m_first(db, "SELECT MIN(" + name() + ") FROM " + table() + " WHERE BName = ?"),
          m_next(db, "SELECT MIN(" + name() + ") FROM " + table() + " WHERE BName = ? AND " + name() + " > ?"),
          m_count(db, "SELECT COUNT(*) FROM " + table() + " WHERE BName = ? AND " + name() + " = ?")
    {
    }

    // Rows of the first page.
    int run(const std::string& book)
    {
        std::vector<std::string> names;
        m_first.bindText(1, book);
        bool more = m_first.step() && !m_first.isNull(0);
        if (more)
            names.emplace_back(m_first.columnText(0));
        m_first.reset();
        while (more) {
            m_next.bindText(1, book).bindText(2, names.back());
            more = m_next.step() && !m_next.isNull(0);
            if (more)
                names.emplace_back(m_next.columnText(0));
            m_next.reset();
        }
        const bool down = m_list.nameDescending;
        std::stable_sort(names.begin(), names.end(), [down](const std::string& a, const std::string& b) {
            const int order = comparePinyin(QString::fromStdString(a), QString::fromStdString(b));
            return down ? order > 0 : order < 0;
        });
        std::size_t covered = 0;
        sqlite3_int64 rows = 0;
        while (covered < names.size() && rows < m_pageRows) {
            m_count.bindText(1, book).bindText(2, names[covered]);
            m_count.step();
            rows += m_count.columnInt(0);
            m_count.reset();
            ++covered;
        }
        std::string marks;
        for (std::size_t i = 0; i < covered; ++i)
            marks += i ? ",?" : "?";
        ListQuery page = m_list;
        page.where = m_list.nameOrder + QStringLiteral(" IN (") + QString::fromStdString(marks) + QLatin1Char(')');
        if (covered == 1)
            page.order = page.order.mid(page.order.indexOf(QLatin1Char(',')) + 2);
        const std::string sql = (page.selectSql() + QStringLiteral(" LIMIT %1").arg(m_pageRows)).toStdString();
        auto& stmt = m_pages[sql];
        if (!stmt)
            stmt = std::make_unique<Stmt>(m_db, sql);
        stmt->bindText(1, book);
        for (std::size_t i = 0; i < covered; ++i)
            stmt->bindText(int(i) + 2, names[i]);
        int read = 0;
        while (stmt->step()) {
            for (int c = 0; c < m_list.columns.size(); ++c)
                m_bytes += stmt->columnText(c).size(); // every value read, as a grid needs them
            ++read;
        }
        stmt->reset();
        return read;
    }

private:
    std::string name() const { return m_list.nameOrder.toStdString(); }
    std::string table() const { return m_list.from.toStdString(); }

    const RawDb& m_db;
    ListQuery m_list;
    int m_pageRows;
    Stmt m_first, m_next, m_count;
    std::map<std::string, std::unique_ptr<Stmt>> m_pages;
    std::size_t m_bytes = 0;
};

} // namespace zqb::bench
