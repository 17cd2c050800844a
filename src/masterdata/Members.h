#pragma once
// The book's family members (MembersWindow).
#include "masterdata/MasterLists.h"
#include "store/ListQuery.h"

#include <QDate>

namespace zqb {

struct MemberInput {
    QString name;
    QString relation; // theGX
    QDate birthday;   // stored as "yyyy-mm-dd"; invalid = empty
    QString remark;
};

// Name, code, relation, birthday, remark, hidden book and ID; no ordering.
ListQuery memberListQuery();

// The wizard's member save: name empty, name taken, then the insert.
Checked addMember(const MemberInput& input, DataModule& dm);
// Renames across the member tables when the name changed, then stores the
// row with its pinyin code recomputed.
Checked saveMember(qint64 id, const MemberInput& input, const QString& oldName, DataModule& dm);
// Only the member row; records, accounts and plans keep the name.
void deleteMember(qint64 id);

} // namespace zqb
