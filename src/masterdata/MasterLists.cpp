#include "masterdata/MasterLists.h"

#include "store/Database.h"

namespace zqb {
namespace {

QString name(const char* identifier) { return checkedName(QString::fromLatin1(identifier)); }

// The open-book default that mirrors an SMRX column.
QString* stateDefault(BookState& state, const char* column)
{
    const QLatin1String c(column);
    if (c == QLatin1String("FName")) return &state.FName;
    if (c == QLatin1String("AName")) return &state.AName;
    if (c == QLatin1String("IName")) return &state.IName;
    if (c == QLatin1String("OName")) return &state.OName;
    if (c == QLatin1String("TName")) return &state.TName;
    if (c == QLatin1String("PName")) return &state.PName;
    return nullptr;
}

// The record tables that name a member or an account, in rename order.
const char* const kRecordTables[] = {"BList", "Borrow", "BorrowR", "Debt", "DebtR", "DList", "InTable",
                                     "OutTable", "SMRX", "TList", "TTable", "TTableR", "UList", "UPlan"};

std::vector<RenameTarget> recordTargets(const char* column)
{
    std::vector<RenameTarget> targets;
    for (const char* table : kRecordTables)
        targets.push_back({table, column});
    return targets;
}

// A rename of a name that many records carry dirties most pages of the
// book. With the default cache they spill to the file half-way, each spill
// syncing the journal; a bigger cache for the rename's statements keeps them
// in memory until the one commit. The cache is a soft limit: memory is taken
// only as pages are touched.
class RenameCache {
public:
    RenameCache() : m_before(Database::scalar(QStringLiteral("PRAGMA cache_size")))
    {
        Database::exec(QStringLiteral("PRAGMA cache_size = -262144")); // KiB: 256 MiB
    }
    ~RenameCache()
    {
        if (m_before.isValid() && Database::isOpen()) {
            try {
                Database::exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_before.toLongLong()));
            } catch (const DbError&) {
                // Only the cache stays bigger; the action's own outcome stands.
            }
        }
    }
    RenameCache(const RenameCache&) = delete;
    RenameCache& operator=(const RenameCache&) = delete;

private:
    QVariant m_before;
};

} // namespace

const NamedList& familyList()
{
    static const NamedList list = [] {
        std::vector<RenameTarget> renames = recordTargets("FName");
        renames.push_back({"ChangeT", "FName"});
        // Owners of accounts, reminder thresholds and notes follow the member too.
        renames.push_back({"SAccount", "FName"});
        renames.push_back({"UWarn", "FName"});
        renames.push_back({"UThing", "FName"});
        return NamedList {"SFamily", "FName", PickKind::Family, QStringLiteral("姓名"),
            QStringLiteral("姓名不能为空！请重新录入！"), QStringLiteral("姓名添加重复！"), renames, "FName"};
    }();
    return list;
}

const NamedList& accountList()
{
    static const NamedList list = [] {
        std::vector<RenameTarget> renames = recordTargets("AName");
        renames.push_back({"ChangeT", "OldN"});
        renames.push_back({"ChangeT", "NewN"});
        // A payment method's rule of the bill import names the account.
        renames.push_back({"UBillRule", "theValue", "账户", "theKind"});
        return NamedList {"SAccount", "AName", PickKind::Account, QStringLiteral("账户名称"),
            QStringLiteral("账户名称不能为空！请重新录入！"), QStringLiteral("账户名称添加重复！"), renames, "AName"};
    }();
    return list;
}

// The four lists of one layout; journal lines keep the old category names.
const NamedList& inList()
{
    static const NamedList list {"InD", "IName", PickKind::InType, QStringLiteral("收入类别"),
        QStringLiteral("收入类别不能为空！请重新录入！"), QStringLiteral("收入类别添加重复！"),
        {{"InTable", "IName"}, {"UPlan", "PName", "收入"}, {"UBillRule", "theValue", "收入", "theKind"}}, "IName"};
    return list;
}

const NamedList& outList()
{
    static const NamedList list {"OutD", "OName", PickKind::OutType, QStringLiteral("支出类别"),
        QStringLiteral("支出类别不能为空！请重新录入！"), QStringLiteral("支出类别添加重复！"),
        {{"OutTable", "OName"}, {"UPlan", "PName", "支出"}, {"UBillRule", "theValue", "支出", "theKind"}}, "OName", false, "theMC"};
    return list;
}

const NamedList& tzList()
{
    static const NamedList list {"TD", "TName", PickKind::TZType, QStringLiteral("投资类别"),
        QStringLiteral("投资类别不能为空！请重新录入！"), QStringLiteral("投资类别添加重复！"),
        {{"TTable", "TName"}, {"UPlan", "PName", "投资"}}, "TName"};
    return list;
}

const NamedList& peopleList()
{
    static const NamedList list {"PD", "PName", PickKind::PType, QStringLiteral("往来人员"),
        QStringLiteral("往来人员不能为空！请重新录入！"), QStringLiteral("往来人员添加重复！"),
        {{"Debt", "DPro"}, {"Borrow", "BPro"}, {"UPlan", "PName", "债务"}, {"UPlan", "PName", "债权"}}, "PName",
        true};
    return list;
}

Checked renameEntry(const NamedList& list, const QString& oldName, const QString& newName, DataModule& dm)
{
    if (newName == oldName)
        return std::nullopt;
    const QString table = name(list.table);
    const QString column = name(list.nameColumn);
    if (Database::scalar(QStringLiteral("SELECT 1 FROM %1 WHERE BName = ? AND %2 = ? LIMIT 1").arg(table, column),
            {dm.book(), newName})
            .isValid())
        return Refusal {list.duplicateMessage, Field::Name};

    Transaction transaction;
    const RenameCache cache;
    bool defaultDone = false;
    for (const RenameTarget& target : list.renames) {
        const QString t = name(target.table);
        const QString c = name(target.column);
        QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE BName = ? AND %2 = ?").arg(t, c);
        QVariantList values {newName, dm.book(), oldName};
        if (target.kindWord) {
            sql += QStringLiteral(" AND %1 = ?").arg(name(target.kindColumn));
            values << QString::fromUtf8(target.kindWord);
        }
        Database::exec(sql, values);
        if (t == QLatin1String("SMRX") && c == QLatin1String(list.defaultColumn))
            defaultDone = true;
    }
    // A default left on the old name would bring the old entry back through
    // create-if-absent with the next new record.
    if (!defaultDone)
        Database::exec(
            QStringLiteral("UPDATE SMRX SET %1 = ? WHERE BName = ? AND %1 = ?").arg(name(list.defaultColumn)),
            {newName, dm.book(), oldName});
    BookState& state = dm.state();
    const char* presetColumn = list.defaultColumn;
    Transaction::afterCommit([&state, presetColumn, oldName, newName] {
        if (QString* preset = stateDefault(state, presetColumn); preset && *preset == oldName)
            *preset = newName;
    });
    transaction.commit();
    return std::nullopt;
}

Checked saveRenamedEntry(const NamedList& list, const QString& oldName, const QString& newName, DataModule& dm,
                         const std::function<void()>& storeRow)
{
    Transaction transaction;
    if (Checked refused = renameEntry(list, oldName, newName, dm))
        return refused;
    storeRow();
    dm.refill(list.pick);
    transaction.commit();
    return std::nullopt;
}

} // namespace zqb
