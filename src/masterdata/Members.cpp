/*
 * Turns the member window's actions into SFamily statements for the current book. A new member
 * goes through the wizard's own save and then refreshes the shared family lookup, while an edit
 * hands its row update to saveRenamedEntry so that row and rename share one transaction. A delete
 * removes a row by ID and leaves the lookup as it was.
 */
#include "masterdata/Members.h"

#include "books/Wizard.h"
#include "store/Database.h"
#include "store/Formats.h"
#include "store/IMCode.h"

namespace zqb {

ListQuery memberListQuery()
{
    ListQuery query;
    query.from = QStringLiteral("SFamily");
    query.columns = {
        {QStringLiteral("姓名"), QStringLiteral("FName"), Column::Name},
        {QStringLiteral("拼音码"), QStringLiteral("thePY")},
        {QStringLiteral("关系"), QStringLiteral("theGX")},
        {QStringLiteral("生日"), QStringLiteral("BirDate"), Column::Date},
        {QStringLiteral("备注"), QStringLiteral("Remark")},
        {QStringLiteral("帐薄名称"), QStringLiteral("BName"), Column::Text, true},
        {QStringLiteral("ID"), QStringLiteral("ID"), Column::Count, true},
    };
    return query;
}

Checked addMember(const MemberInput& input, DataModule& dm)
{
    Checked refused = saveWizardMember({input.name, input.relation, input.birthday, input.remark}, dm);
    // An empty Checked means success, so a refused add leaves the lookup unfilled.
    if (!refused)
        dm.refill(familyList().pick);
    return refused;
}

Checked saveMember(qint64 id, const MemberInput& input, const QString& oldName, DataModule& dm)
{
    const NamedList& list = familyList();
    // Trimmed once, so the renamed references and the row's own FName get the identical text.
    const QString member = input.name.trimmed();
    if (member.isEmpty())
        return Refusal {list.emptyMessage, Field::Name};

    return saveRenamedEntry(list, oldName, member, dm, [&] {
        Database::exec(QStringLiteral("UPDATE SFamily SET FName = ?, thePY = ?, theGX = ?, BirDate = ?, Remark = ?, "
                                      "BName = ? WHERE ID = ?"),
            {member, RetPY(member), input.relation, input.birthday.toString(kDateFormat), input.remark, dm.book(), id});
    });
}

void deleteMember(qint64 id)
{
    Transaction transaction;
    Database::exec(QStringLiteral("DELETE FROM SFamily WHERE ID = ?"), {id});
    transaction.commit();
}

} // namespace zqb
