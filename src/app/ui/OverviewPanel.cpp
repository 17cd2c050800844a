/*
 * Builds the panel from one table of figures and later refreshes it from the same table. The
 * constructor lays out two blocks, funds and liabilities, each taking its rows from kFigures by
 * index range, and files every amount label in a hash under its object name. Showing new figures
 * walks the table, reads each value through its member pointer and writes the text to the label of
 * that name, so a table row that neither block builds would leave the refresh without a label.
 */
#include "app/ui/OverviewPanel.h"

#include "app/ui/Icons.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace zqb {
namespace {

const char* const kCaptionStyle = "color: #1d4ed8;";
const char* const kAmountStyle = "color: #000000; font-weight: bold;";
const char* const kDebtAmountStyle = "color: #d40000; font-weight: bold;";

// The member pointer ties a row to its field of OverviewFigures, so a new figure needs a table row
// and a block range that covers it, but no change in showFigures.
struct Figure {
    const char* label; // object name of the amount
    const char* caption;
    const char* action; // picture command, nullptr for the totals
    bool red;
    double OverviewFigures::*value;
};

// Left block: six figures, then two totals; right block: two figures, one total.
const Figure kFigures[] = {
    { "lblCash", "现金________________________", "actPanelCash", false, &OverviewFigures::cash },
    { "lblBank", "银行卡______________________", "actPanelBank", false, &OverviewFigures::bank },
    { "lblElectronic", "电子账户____________________", "actPanelElectronic", false, &OverviewFigures::electronic },
    { "lblOther", "其它________________________", "actPanelOther", false, &OverviewFigures::other },
    { "lblInvest", "投资________________________", "actPanelInvest", false, &OverviewFigures::investment },
    { "lblCredit", "债权________________________", "actPanelDebt", false, &OverviewFigures::credit },
    { "lblFundTotal", "资金合计：", nullptr, false, &OverviewFigures::fundTotal },
    { "lblNet", "净资金：", nullptr, false, &OverviewFigures::net },
    { "lblDebt", "债务________________________", "actPanelBorrow", true, &OverviewFigures::debt },
    { "lblCreditCard", "信用卡______________________", "actPanelCreditCard", true, &OverviewFigures::creditCard },
    { "lblLiabilityTotal", "负债合计：", nullptr, true, &OverviewFigures::liabilityTotal },
};

QFrame* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #9db7e8;"));
    return line;
}

} // namespace

// The actions are looked up only while the blocks are built, so the hash must already hold the
// picture commands; one added later gets no button.
OverviewPanel::OverviewPanel(const QHash<QString, QAction*>& actions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("overviewPanel"));
    // A child widget paints its palette's window colour only with auto-fill on; without it the
    // white set below would not show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* row = new QHBoxLayout;
    row->setSpacing(48);
    row->addStretch(1);
    row->addWidget(block(QStringLiteral("资金"), 0, 6, 6, 2, actions), 0, Qt::AlignTop);
    row->addWidget(block(QStringLiteral("负债"), 8, 2, 10, 1, actions), 0, Qt::AlignTop);
    row->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 20, 16, 12);
    outer->addLayout(row);
    outer->addStretch(1);

    // Must follow both block() calls, because showFigures uses the label of every table row
    // without checking that it exists.
    showFigures(OverviewFigures {});
}

// Both ranges are start and count in kFigures: 0, 6, 6, 2 makes figures of rows 0 to 5 and totals
// of rows 6 and 7. Inserting a table row shifts the indexes the constructor passes.
QWidget* OverviewPanel::block(
    const QString& title, int first, int count, int firstTotal, int totalCount, const QHash<QString, QAction*>& actions)
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);

    auto* heading = new QLabel(title, box);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color: #1c3f8f;"));
    int line = 0;
    grid->addWidget(heading, line++, 0, 1, 2);
    grid->addWidget(rule(box), line++, 0, 1, 2);

    for (int i = first; i < first + count; ++i) {
        const Figure& figure = kFigures[i];
        auto* picture = new QToolButton(box);
        // The button is named after its command: actPanelCash gives picPanelCash.
        picture->setObjectName(
            QString::fromLatin1(figure.action).replace(QStringLiteral("act"), QStringLiteral("pic")));
        picture->setAutoRaise(true);
        picture->setIconSize(QSize(40, 40));
        picture->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // A command missing from the hash leaves an empty button that does nothing; otherwise the
        // button takes its icon and enabled state from the action and triggers it.
        if (QAction* action = actions.value(QString::fromLatin1(figure.action)))
            picture->setDefaultAction(action);

        auto* caption = new QLabel(QString::fromUtf8(figure.caption), box);
        caption->setStyleSheet(QString::fromLatin1(kCaptionStyle));
        auto* amount = new QLabel(box);
        amount->setObjectName(QString::fromLatin1(figure.label));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setStyleSheet(QString::fromLatin1(figure.red ? kDebtAmountStyle : kAmountStyle));
        m_amounts.insert(amount->objectName(), amount);

        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(caption);
        text->addWidget(amount);
        grid->addWidget(picture, line, 0, Qt::AlignVCenter);
        grid->addLayout(text, line, 1);
        ++line;
    }

    // Heading and rule take grid rows 0 and 1, so with six figures in rows 2 to 7 this rule lands
    // in row 8 and the totals in rows 9 and 10.
    grid->addWidget(rule(box), line++, 0, 1, 2);
    for (int i = firstTotal; i < firstTotal + totalCount; ++i) {
        const Figure& figure = kFigures[i];
        auto* caption = new QLabel(QString::fromUtf8(figure.caption), box);
        caption->setStyleSheet(QString::fromLatin1(kCaptionStyle) + QStringLiteral(" font-weight: bold;"));
        auto* amount = new QLabel(box);
        amount->setObjectName(QString::fromLatin1(figure.label));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setStyleSheet(QString::fromLatin1(figure.red ? kDebtAmountStyle : kAmountStyle));
        m_amounts.insert(amount->objectName(), amount);
        auto* total = new QHBoxLayout;
        total->addWidget(caption);
        total->addStretch(1);
        total->addWidget(amount);
        grid->addLayout(total, line++, 1);
    }
    return box;
}

void OverviewPanel::showFigures(const OverviewFigures& figures)
{
    for (const Figure& figure : kFigures)
        m_amounts.value(QString::fromLatin1(figure.label))->setText(moneyText(figures.*(figure.value)));
}

QString OverviewPanel::amount(const QString& labelName) const
{
    // An unknown name yields a null label and so an empty string.
    const QLabel* label = m_amounts.value(labelName);
    return label ? label->text() : QString();
}

} // namespace zqb
