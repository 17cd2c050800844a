#pragma once
// The data module: the shared operations every window calls by name. It owns
// no widget; windows bind their boxes to its lookup models.
#include "store/Seams.h"
#include "store/BookState.h"
#include "store/Database.h"

#include <QObject>
#include <QStringListModel>

#include <array>
#include <memory>

namespace zqb {

// The kinds of pick list; one shared lookup model per kind.
enum class PickKind { InType, OutType, TZType, PType, Account, Family, SZType, SAType, SBook };
inline constexpr int kPickKindCount = 9;

struct PickSource {
    const char* table;
    const char* column;
};
// Table and name column of a kind (journal kinds: UList.theType).
PickSource pickSource(PickKind kind);

class DataModule : public QObject {
    Q_OBJECT
public:
    DataModule(BookState& state, Clock& clock, QObject* parent = nullptr);
    ~DataModule() override;

    BookState& state() { return m_state; }
    Clock& clock() { return m_clock; }
    const QString& book() const { return m_state.bookName; }

    // Balances and journal; unknown accounts change nothing.
    void AccountUp(double amount, const QString& account);
    void AccountDown(double amount, const QString& account);
    QString RetAMoney(const QString& account);
    void List_Add(const QString& date, const QString& kind, const QString& remark, double amountIn,
                  double amountOut, const QString& account, const QString& member, const QString& sourceTable,
                  qint64 sourceId, const QString& event);

    // Entries created on the fly; never a duplicate, never an error for one.
    void mySaveNew(const QString& table, const QString& nameColumn, const QString& name);
    void NewFamily(const QString& member);
    void NewAccount(const QString& account, const QString& member);

    void myCountUp(const QString& table, const QString& nameColumn, const QString& name);
    void myState(const QString& table, const QString& stateWord, qint64 id);
    // Month sum of the member, the month taken from the clock at the call.
    double myRetMMoney(const QString& table, const QString& member, const QString& dateColumn,
                       const QString& amountColumn);
    QString myRetID(const QString& table);
    void myESql(const QString& sql, const QVariantList& values = {});

    // Pick lists in the book's order, and the shared models of the lookup boxes.
    QString pickListSql(PickKind kind) const;
    QStringList pickList(PickKind kind) const;
    QStringListModel* lookup(PickKind kind);
    // Inside an action, once its commit has succeeded.
    void refill(PickKind kind);
    void refillAll();

    // Incremental search of a pick-list box: the single matching name, or the
    // text as typed when none or several match.
    QString mySelectCom(const QString& text, const QString& nameColumn, const QString& table) const;
    QString mySelectCom(const QString& text, PickKind kind) const;

private:
    BookState& m_state;
    Clock& m_clock;
    // Whether a name is in the shown list of this book and this file: then it
    // exists, and creating it if absent needs no statement.
    bool listed(PickKind kind, const QString& name) const;

    std::array<std::unique_ptr<QStringListModel>, kPickKindCount> m_lookups;
    struct Filled {
        QString book;
        quint64 generation = 0;
    };
    std::array<Filled, kPickKindCount> m_filled;
};

// Table and column names are spliced into statements, so they must be the
// program's own identifiers; anything else is refused.
const QString& checkedName(const QString& identifier);

} // namespace zqb
