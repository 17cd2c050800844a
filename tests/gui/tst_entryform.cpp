// The entry form gives each kind of field back as it was put in: a loaded
// text longer than its typing limit comes back whole (and the limit returns
// once the field is emptied), a name not in the list picks nothing in a pick
// box but stays as typed in a name box, a text that is not a date leaves the
// picker alone. Emptying keeps the date picker's date and the choice's pick.
#include "store/ui/EntryForm.h"

#include "GuiTestBase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

QList<EntryField> fields()
{
    return {
        EntryField::text(Field::Name, QStringLiteral("名称："), {}, 4),
        EntryField::amount(Field::Amount, QStringLiteral("金额："), {}),
        EntryField::date(Field::Date, QStringLiteral("日期："), {}),
        EntryField::lookup(Field::Type, QStringLiteral("账户分类："), {}, PickKind::SAType),
        EntryField::name(Field::Account, QStringLiteral("账户："), {}, PickKind::SAType, 4),
        EntryField::choice(Field::Hint, QStringLiteral("类别："), { QStringLiteral("收入"), QStringLiteral("支出") }, 1),
    };
}

} // namespace

class TstEntryForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void valuesGoInAndOut_data();
    void valuesGoInAndOut();
    void clearingKeepsTheDateAndTheChoice();
};

void TstEntryForm::valuesGoInAndOut_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("put");
    QTest::addColumn<QString>("back");
    QTest::newRow("text") << Field::Name << "现金账" << "现金账";
    QTest::newRow("text past its limit") << Field::Name << "我的工商银行卡" << "我的工商银行卡";
    QTest::newRow("amount") << Field::Amount << "-12.50" << "-12.50";
    QTest::newRow("date") << Field::Date << "2026-03-01" << "2026-03-01";
    QTest::newRow("not a date") << Field::Date << "2026-13-01" << "1980-01-01";
    QTest::newRow("listed pick") << Field::Type << "银行卡" << "银行卡";
    QTest::newRow("unlisted pick") << Field::Type << "外币" << "";
    QTest::newRow("typed name") << Field::Account << "外币" << "外币";
    QTest::newRow("typed name past its limit") << Field::Account << "我的工商银行卡" << "我的工商银行卡";
    QTest::newRow("choice") << Field::Hint << "收入" << "收入";
}

void TstEntryForm::valuesGoInAndOut()
{
    QFETCH(Field, field);
    QFETCH(QString, put);
    QFETCH(QString, back);
    GuiFixture f;
    f.db.dm->refill(PickKind::SAType);
    EntryForm form(f.context, QStringLiteral("账户信息"), fields(), nullptr);
    form.setValue(field, put);
    QCOMPARE(form.value(field), back);
    QCOMPARE(form.values().value(field), back);

    // Emptied, a text field types within its limit again.
    form.clearValue(field);
    if (auto* edit = qobject_cast<QLineEdit*>(form.input(field)); edit && field == Field::Name) {
        QCOMPARE(form.value(field), QString());
        QCOMPARE(edit->maxLength(), 4);
    }
}

void TstEntryForm::clearingKeepsTheDateAndTheChoice()
{
    GuiFixture f;
    f.db.dm->refill(PickKind::SAType);
    EntryForm form(f.context, QStringLiteral("账户信息"), fields(), nullptr);
    form.setValues({ { Field::Name, QStringLiteral("钱包") }, { Field::Amount, QStringLiteral("5") },
                     { Field::Date, QStringLiteral("2026-03-01") }, { Field::Type, QStringLiteral("现金") },
                     { Field::Account, QStringLiteral("现金") }, { Field::Hint, QStringLiteral("收入") } });
    form.clear();
    const EntryValues expected { { Field::Name, QString() },
                                 { Field::Amount, QString() },
                                 { Field::Date, QStringLiteral("2026-03-01") },
                                 { Field::Type, QString() },
                                 { Field::Account, QString() },
                                 { Field::Hint, QStringLiteral("收入") } };
    QCOMPARE(form.values(), expected);
}

QTEST_MAIN(TstEntryForm)
#include "tst_entryform.moc"
