/*
 * Supplies the captions, entry fields, filter commands and query texts of the investment window as
 * one shared, constant spec.
 */
#include "ledger/ui/InvestWindows.h"

namespace zqb {
namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

const RecordWindowSpec& investmentWindow()
{
    // The lambda runs once, on the first call; later calls return the same object, so references
    // to it stay valid.
    static const RecordWindowSpec spec = [] {
        RecordWindowSpec w;
        w.objectName = QStringLiteral("TfrmTZ");
        w.caption = s("投资");
        w.groupCaption = s("投资");
        w.fields = {
            recordField(Field::Date, s("投资日期："), s("日期")),
            recordField(Field::Category, s("投资类别："), s("投资类别"), PickKind::TZType),
            recordField(Field::Amount, s("投资金额："), s("投资金额")),
            recordField(Field::Account, s("账户名称："), s("账户名称"), PickKind::Account),
            recordField(Field::Member, s("家庭成员："), s("家庭成员"), PickKind::Family),
            recordField(Field::Remark, s("备        注："), s("备注")),
        };
        w.filters = { { s("未收投资 &D"), QStringLiteral("D1"), FilterCommand::Outstanding },
            { s("已收投资 &L"), QStringLiteral("L1"), FilterCommand::Settled },
            { s("全部投资 &A"), QStringLiteral("A1"), FilterCommand::All } };
        w.deleteAll = false;
        w.queryCaption = s("投资查询");
        w.dateCheck = s("投资日期");
        w.categoryCheck = s("投资类别");
        // Asks for an account row in the query dialog as well, which the debt and credit specs
        // leave at its default.
        w.accountCheck = true;
        return w;
    }();
    return spec;
}

} // namespace zqb
