/*
 * Builds the texts, fields and filter commands that make a generic record window into the income,
 * expense or transfer window. Each accessor builds its spec on the first call and returns a
 * reference to that one object from then on; a window copies it into its own member. The order of
 * the fields matters, because the window reads the first one's column to tell whether a record is
 * selected.
 */
#include "ledger/ui/RecordWindows.h"

namespace zqb {
namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Income and expense differ only in their words.
RecordWindowSpec incomeOrExpense(const char* objectName, const char* word, PickKind categories)
{
    // The word is put in front of some texts: with 收入 the date label is 收入日期： and the query
    // caption 收入查询, while the date column stays plain 日期.
    const QString w = s(word);
    RecordWindowSpec spec;
    spec.objectName = QString::fromLatin1(objectName);
    spec.caption = w;
    spec.groupCaption = w;
    spec.fields = {
        recordField(Field::Date, w + s("日期："), s("日期")),
        recordField(Field::Category, w + s("类别："), w + s("类别"), categories),
        recordField(Field::Amount, s("金        额："), s("金额")),
        recordField(Field::Account, s("账户名称："), s("账户名称"), PickKind::Account),
        recordField(Field::Member, s("家庭成员："), s("家庭成员"), PickKind::Family),
        recordField(Field::Remark, s("备        注："), s("备注")),
    };
    spec.filters = { { s("本月记账 &B"), QStringLiteral("D1"), FilterCommand::ThisMonth },
                     { s("历史记账 &L"), QStringLiteral("L1"), FilterCommand::History },
                     { s("全部记账 &A"), QStringLiteral("Q1"), FilterCommand::All } };
    spec.deleteAll = true;
    spec.queryCaption = w + s("查询");
    spec.dateCheck = w + s("日期");
    spec.categoryCheck = w + s("类别");
    return spec;
}

} // namespace

const RecordWindowSpec& incomeWindow()
{
    static const RecordWindowSpec spec = incomeOrExpense("TfrmInTable", "收入", PickKind::InType);
    return spec;
}

const RecordWindowSpec& expenseWindow()
{
    static const RecordWindowSpec spec = incomeOrExpense("TfrmOutTable", "支出", PickKind::OutType);
    return spec;
}

const RecordWindowSpec& transferWindow()
{
    // The lambda is called on the spot, so the spec can be filled step by step and still be const.
    static const RecordWindowSpec spec = [] {
        RecordWindowSpec w;
        w.objectName = QStringLiteral("TfrmChangeT");
        w.caption = s("转账");
        w.groupCaption = s("账户转帐");
        w.fields = {
            recordField(Field::Date, s("转账日期："), s("转账日期")),
            recordField(Field::Account, s("原  账  户："), s("原账户"), PickKind::Account),
            recordField(Field::ToAccount, s("到账账户："), s("到账账户"), PickKind::Account),
            recordField(Field::Amount, s("金        额："), s("金额")),
            recordField(Field::Member, s("家庭成员："), s("家庭成员"), PickKind::Family),
            recordField(Field::Remark, s("备        注："), s("备注")),
        };
        w.filters = { { s("本月记账 &B"), QStringLiteral("D1"), FilterCommand::ThisMonth },
                      { s("历史记账 &L"), QStringLiteral("L1"), FilterCommand::History },
                      { s("全部记账 &A"), QStringLiteral("Q1"), FilterCommand::All } };
        w.deleteAll = true;
        w.queryCaption = s("帐户转账查询");
        w.dateCheck = s("转账日期");
        // Neither an account nor a category box is offered: categoryCheck is left empty, which
        // means none.
        w.accountCheck = false;
        return w;
    }();
    return spec;
}

} // namespace zqb
