/*
 * Runs the bookkeeping statements that windows share: moving account balances, writing journal
 * lines, adding missing names, and supplying pick lists and name search. Most statements are
 * limited to the book currently named in the shared state, read at the time of the call. Values
 * are bound, while table and column names given by callers are spliced into the text after
 * checkedName. Pick lists are read into models kept for the module's lifetime, together with the
 * book and file generation they came from. That record lets the name-adding methods skip a
 * statement when the name is already listed.
 */
#include "store/DataModule.h"

#include "store/IMCode.h"
#include "store/ListQuery.h"

#include <QRegularExpression>

namespace zqb {
namespace {

const QString kEnabled = QStringLiteral("启用");

// Fifteen significant digits hide binary noise and drop trailing zeros: 0.1 + 0.2 gives "0.3", and
// 12.50 gives "12.5".
QString amountText(double value) { return QString::number(value, 'g', 15); }

} // namespace

// Returns the reference it was given, so the argument must outlive the use of the result. Throws
// DbError before any statement text is built from a refused name.
const QString& checkedName(const QString& identifier)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,30}$"));
    if (!plain.match(identifier).hasMatch())
        throw DbError(QStringLiteral("无效的表名或列名：%1").arg(identifier));
    return identifier;
}

PickSource pickSource(PickKind kind)
{
    switch (kind) {
    case PickKind::InType: return {"InD", "IName"};
    case PickKind::OutType: return {"OutD", "OName"};
    case PickKind::TZType: return {"TD", "TName"};
    case PickKind::PType: return {"PD", "PName"};
    case PickKind::Account: return {"SAccount", "AName"};
    case PickKind::Family: return {"SFamily", "FName"};
    case PickKind::SZType: return {"UList", "theType"};
    case PickKind::SAType: return {"SAType", "theName"};
    case PickKind::SBook: return {"SBook", "BName"};
    }
    // Reached only by a value outside the enum; checkedName refuses these names when mySelectCom
    // passes them on.
    return {"", ""};
}

DataModule::DataModule(BookState& state, Clock& clock, QObject* parent) : QObject(parent), m_state(state), m_clock(clock)
{
    // The models get no QObject parent because the unique_ptrs own them. They stay empty until the
    // first refill.
    for (auto& model : m_lookups)
        model = std::make_unique<QStringListModel>();
}

DataModule::~DataModule() = default;

void DataModule::AccountUp(double amount, const QString& account)
{
    // Rounded in the statement so that balances stay whole cents.
    Database::exec(QStringLiteral("UPDATE SAccount SET AMoney = ROUND(AMoney + ?, 2) WHERE BName = ? AND AName = ?"),
                   {amount, book(), account});
}

void DataModule::AccountDown(double amount, const QString& account)
{
    // Subtraction and rounding happen in the engine, so 0.3 less 0.1 is stored as 0.2, not
    // 0.19999999999999998. A negative amount raises the balance.
    Database::exec(QStringLiteral("UPDATE SAccount SET AMoney = ROUND(AMoney - ?, 2) WHERE BName = ? AND AName = ?"),
                   {amount, book(), account});
}

QString DataModule::RetAMoney(const QString& account)
{
    const QVariant value = Database::scalar(
        QStringLiteral("SELECT AMoney FROM SAccount WHERE BName = ? AND AName = ? ORDER BY ID LIMIT 1"),
        {book(), account});
    // A missing account gives an invalid value, a NULL balance a null one, and a blank balance an
    // empty text; all three read as "0".
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return QStringLiteral("0");
    return amountText(value.toDouble());
}

// Writes the journal line only and moves no money. With a balance of 100, AccountDown(30) followed
// by this call records 70; in the reverse order the line would say 100.
void DataModule::List_Add(const QString& date, const QString& kind, const QString& remark, double amountIn,
                      double amountOut, const QString& account, const QString& member, const QString& sourceTable,
                      qint64 sourceId, const QString& event)
{
    // The balance is read by the statement that writes the line, so callers
    // move it first and the line carries the balance after the movement; an
    // unknown account reads 0, as RetAMoney says.
    Database::exec(QStringLiteral("INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, "
                                  "BName, theT, theID, theE) VALUES (?, ?, ?, ?, ?, ?, "
                                  "ROUND(COALESCE(NULLIF((SELECT AMoney FROM SAccount WHERE BName = ? AND AName = ? "
                                  "ORDER BY ID LIMIT 1), ''), 0), 2), ?, ?, ?, ?, ?)"),
                   {date, kind, remark, amountIn, amountOut, account, book(), account, member, book(), sourceTable,
                    sourceId, event});
}

void DataModule::mySaveNew(const QString& table, const QString& nameColumn, const QString& name)
{
    const QString t = checkedName(table);
    const QString c = checkedName(nameColumn);
    // The shortcut applies only when table and column together match a pick-list kind; any other
    // pair goes straight to the statement.
    for (int i = 0; i < kPickKindCount; ++i) {
        const PickSource source = pickSource(static_cast<PickKind>(i));
        if (t == QLatin1String(source.table) && c == QLatin1String(source.column) && listed(static_cast<PickKind>(i), name))
            return;
    }
    // Test and insert are one statement. Disabled names are missing from the filtered lists but
    // are still found here, so they are neither duplicated nor enabled again.
    Database::exec(QStringLiteral("INSERT INTO %1 (%2, BName, theState, theCount, thePY) SELECT ?, ?, ?, 0, ? "
                                  "WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE BName = ? AND %2 = ?)")
                       .arg(t, c),
                   {name, book(), kEnabled, RetPY(name), book(), name});
}

void DataModule::NewFamily(const QString& member)
{
    if (listed(PickKind::Family, member))
        return;
    Database::exec(QStringLiteral("INSERT INTO SFamily (FName, BName, thePY, theGX, BirDate, Remark) "
                                  "SELECT ?, ?, ?, '', '', '' "
                                  "WHERE NOT EXISTS (SELECT 1 FROM SFamily WHERE BName = ? AND FName = ?)"),
                   {member, book(), RetPY(member), book(), member});
}

void DataModule::NewAccount(const QString& account, const QString& member)
{
    if (listed(PickKind::Account, account))
        return;
    // A new account starts enabled at balance 0, so it must exist before AccountUp or AccountDown,
    // which would otherwise match no row. An existing account keeps its member and type.
    Database::exec(QStringLiteral("INSERT INTO SAccount (AName, BName, thePY, theState, theCount, Remark, AMoney, "
                                  "theType, FName) SELECT ?, ?, ?, ?, 0, '', 0, ?, ? "
                                  "WHERE NOT EXISTS (SELECT 1 FROM SAccount WHERE BName = ? AND AName = ?)"),
                   {account, book(), RetPY(account), kEnabled, QStringLiteral("现金"), member, book(), account});
}

void DataModule::myCountUp(const QString& table, const QString& nameColumn, const QString& name)
{
    // Only the stored count changes; a model already filled keeps its order until the next refill.
    Database::exec(QStringLiteral("UPDATE %1 SET theCount = theCount + 1 WHERE BName = ? AND %2 = ?")
                       .arg(checkedName(table), checkedName(nameColumn)),
                   {book(), name});
}

// The row is found by ID alone, whatever its book. A state other than 启用 removes it from the
// filtered pick lists at their next refill, and from mySelectCom at once.
void DataModule::myState(const QString& table, const QString& stateWord, qint64 id)
{
    Database::exec(QStringLiteral("UPDATE %1 SET theState = ? WHERE ID = ?").arg(checkedName(table)), {stateWord, id});
}

double DataModule::myRetMMoney(const QString& table, const QString& member, const QString& dateColumn,
                           const QString& amountColumn)
{
    // For "2024-02" the range ends at "2024-02~": "2024-02-10" falls inside and "2024-03-01"
    // outside. The column must therefore hold dates as yyyy-MM-dd text.
    const QString month = m_clock.now().date().toString(QStringLiteral("yyyy-MM"));
    // A range on the date text instead of a prefix test, so the (BName, date)
    // index serves it; '~' sorts after every character of a date.
    const QVariant sum = Database::scalar(
        QStringLiteral("SELECT SUM(%1) FROM %2 WHERE BName = ? AND %3 >= ? AND %3 < ? AND FName = ?")
            .arg(checkedName(amountColumn), checkedName(table), checkedName(dateColumn)),
        {book(), month, month + QLatin1Char('~'), member});
    // SUM over no rows is NULL, which counts as 0.
    return sum.isNull() ? 0.0 : sum.toDouble();
}

// The highest ID in the whole table, across books; empty text when the table has no rows.
QString DataModule::myRetID(const QString& table)
{
    const QVariant id = Database::scalar(QStringLiteral("SELECT MAX(ID) FROM %1").arg(checkedName(table)));
    return id.isNull() ? QString() : id.toString();
}

// The cursor is dropped at once, so result rows are lost, and only the first statement in the text
// runs. The number of values must equal the number of placeholders, or exec throws.
void DataModule::myESql(const QString& sql, const QVariantList& values) { Database::exec(sql, values); }

QString DataModule::pickListSql(PickKind kind) const
{
    const PickSource source = pickSource(kind);
    const QString table = QString::fromLatin1(source.table);
    const QString name = QString::fromLatin1(source.column);
    switch (kind) {
    // Journal types have no list of their own here; they are the distinct values found in the
    // book's lines.
    case PickKind::SZType:
        return QStringLiteral("SELECT DISTINCT theType FROM UList WHERE BName = ? ORDER BY theType COLLATE PINYIN");
    case PickKind::SAType:
        return QStringLiteral("SELECT theName FROM SAType ORDER BY rowid");
    case PickKind::SBook:
        return QStringLiteral("SELECT BName FROM SBook ORDER BY ID");
    default:
        break;
    }
    const bool family = kind == PickKind::Family;
    const QString code = m_state.thePX;
    // Members have no use count: only the name orders apply to them.
    const bool countOrder = code == QLatin1String("1") || code == QLatin1String("3");
    QString order = family && countOrder ? QString() : pickOrder(code, name);
    // ORDER BY needs a term, so an order that is unknown or does not apply falls back to ID.
    if (order.isEmpty())
        order = QStringLiteral("ID");
    // The state is written into the text, not bound, so both forms take one value, the book.
    // Members are listed without a state filter.
    const QString where = family ? QStringLiteral("BName = ?") : QStringLiteral("BName = ? AND theState = '启用'");
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(name, table, where, order);
}

QStringList DataModule::pickList(PickKind kind) const
{
    // Must agree with pickListSql: these two kinds have no placeholder, and binding a book to them
    // would throw.
    const bool scoped = kind != PickKind::SAType && kind != PickKind::SBook;
    Rows query = Database::exec(pickListSql(kind), scoped ? QVariantList{book()} : QVariantList{});
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// The module keeps ownership. A refill changes the model's content, not the pointer, so bound
// boxes stay attached.
QStringListModel* DataModule::lookup(PickKind kind) { return m_lookups[static_cast<int>(kind)].get(); }

void DataModule::refill(PickKind kind)
{
    // Inside an action the lists show what its commit keeps: a rolled-back
    // name must not be offered (and created again by the next record).
    if (Transaction::active()) {
        // When the effect runs the transaction is no longer active, so this second call reads the
        // list instead of queuing again. The module must still exist by then.
        Transaction::afterCommit([this, kind] { refill(kind); });
        return;
    }
    // Read first, mark afterwards: if the query throws, the old list and its old mark stay
    // together.
    lookup(kind)->setStringList(pickList(kind));
    m_filled[static_cast<int>(kind)] = { book(), Database::generation() };
}

bool DataModule::listed(PickKind kind, const QString& name) const
{
    // False means "not known to exist", not "absent". An unfilled list has generation 0, which no
    // longer matches once a file has been opened, since open raises the number first.
    const Filled& filled = m_filled[static_cast<int>(kind)];
    return !name.isEmpty() && filled.generation == Database::generation() && filled.book == book()
        && m_lookups[static_cast<int>(kind)]->stringList().contains(name);
}

void DataModule::refillAll()
{
    for (int i = 0; i < kPickKindCount; ++i)
        refill(static_cast<PickKind>(i));
}

// Matches the text anywhere in the name or in thePY. LIMIT 2 is enough to tell a single match from
// several.
QString DataModule::mySelectCom(const QString& text, const QString& nameColumn, const QString& table) const
{
    const QString t = checkedName(table);
    const QString c = checkedName(nameColumn);
    const bool family = t == QLatin1String("SFamily");
    // instr() rather than LIKE: a typed % or _ is text, not a wildcard.
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE BName = ? %3 AND (instr(upper(%1), ?) > 0 OR "
                       "instr(upper(thePY), ?) > 0) LIMIT 2")
            .arg(c, t, family ? QString() : QStringLiteral("AND theState = '启用'"));
    // The typed text is upper-cased once, as the engine's upper() does it
    // (ASCII letters only), rather than once per row.
    QString typed = text;
    for (QChar& ch : typed)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 'a' + 'A');
    Rows query = Database::exec(sql, {book(), typed, typed});
    QStringList found;
    while (query.next())
        found << query.value(0).toString();
    // Falls back to the text as typed, not to its upper-cased copy.
    return found.size() == 1 ? found.first() : text;
}

// The kind's table must have the BName and thePY columns, and theState unless it is SFamily,
// because the statement names them.
QString DataModule::mySelectCom(const QString& text, PickKind kind) const
{
    const PickSource source = pickSource(kind);
    return mySelectCom(text, QString::fromLatin1(source.column), QString::fromLatin1(source.table));
}

} // namespace zqb
