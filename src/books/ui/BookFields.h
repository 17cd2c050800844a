#pragma once
// The fields of a family member and of an account, as the new-book wizard
// and the master-data windows both show them.
#include "store/ui/EntryForm.h"

namespace zqb {

// 姓名, 关系, 生日, 备注.
QList<EntryField> memberFields();
// 账户分类, 家庭成员, 账户名称, the amount given (opening or current
// balance), 备注.
QList<EntryField> accountFields(EntryField amount);
inline const QString kAmountNote = QStringLiteral("该账户的实际金额，可以录入负数");

} // namespace zqb
