#pragma once
// The saves of the first-run wizard's member and account steps. No widgets.
#include "books/NewBook.h"
#include "store/ListQuery.h"

#include <QDate>

namespace zqb {

class DataModule;

struct WizardMemberInput {
    QString name;
    QString relation; // theGX
    QDate birthday;
    QString remark;
};

// Checks and inserts one member of the current book.
Checked saveWizardMember(const WizardMemberInput& input, DataModule& dm);

struct WizardAccountInput {
    QString type; // one of SAType
    QString member;
    QString name;
    QString amountText; // the opening balance as typed; may be negative
    QString remark;
    // How the messages name the balance: the wizard's "初始金额", the account window's "账户余额".
    QString amountWord = QStringLiteral("初始金额");
};

// Checks, then in one transaction inserts the account of the current book
// with its opening balance and the "开户" journal line dated at start-up.
Checked saveWizardAccount(const WizardAccountInput& input, DataModule& dm);

// "删除" of both steps; an account's "开户" line stays in the journal.
enum class WizardTable { Family, Account };
void deleteWizardRow(WizardTable table, qint64 id);
int wizardRowCount(WizardTable table, const QString& book);
// What each step lists of the book, in entry order.
ListQuery wizardList(WizardTable table);

} // namespace zqb
