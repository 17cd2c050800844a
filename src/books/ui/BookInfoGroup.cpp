/*
 * Lays out the name, remark and password boxes for a new book and hands their contents over as one
 * NewBookInput. Nothing is checked here beyond the length limits set on the name and remark boxes;
 * the dialog that owns the group runs the checks and asks fieldFor() where to put the focus.
 */
#include "books/ui/BookInfoGroup.h"

#include "store/ui/BuddyLabel.h"
#include "store/ui/PasswordEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zqb {
namespace {

QLabel* hint(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Takes the colour from the palette's placeholder role, so the hint follows the active theme.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

BookInfoGroup::BookInfoGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("新账簿信息"), parent)
{
    setObjectName(QStringLiteral("GroupNewBook"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_name->setMaxLength(kMaxBookNameLength);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("EditRemark"));
    m_remark->setMaxLength(kMaxBookRemarkLength);
    m_password = new PasswordEdit(this);
    m_password->setObjectName(QStringLiteral("EditPass"));
    m_confirm = new PasswordEdit(this);
    m_confirm->setObjectName(QStringLiteral("EditPass2"));
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from QLineEdit and PasswordEdit pointers.
    for (QLineEdit* edit :
        { m_name, m_remark, static_cast<QLineEdit*>(m_password), static_cast<QLineEdit*>(m_confirm) })
        edit->setMinimumWidth(180);

    auto* grid = new QGridLayout(this);
    grid->addWidget(buddyLabel("账簿名称：", m_name, this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(hint(QStringLiteral("第一次使用的时候需要新建账簿。"), this), 0, 2);
    grid->addWidget(buddyLabel("描        述：", m_remark, this), 1, 0);
    grid->addWidget(m_remark, 1, 1);
    grid->addWidget(buddyLabel("新  密  码：", m_password, this), 2, 0);
    grid->addWidget(m_password, 2, 1);
    grid->addWidget(hint(QStringLiteral("录入账簿的密码。"), this), 2, 2);
    grid->addWidget(buddyLabel("确认密码：", m_confirm, this), 3, 0);
    grid->addWidget(m_confirm, 3, 1);
    grid->addWidget(hint(QStringLiteral("再输入一次确认密码。"), this), 3, 2);
    grid->setColumnStretch(1, 1);
}

NewBookInput BookInfoGroup::input() const
{
    // Filled by position, so the order must stay that of NewBookInput's members. The texts go out
    // as typed, untrimmed.
    return { m_name->text(), m_remark->text(), m_password->text(), m_confirm->text() };
}

void BookInfoGroup::setName(const QString& name)
{
    m_name->setText(name);
}

QWidget* BookInfoGroup::fieldFor(Field field) const
{
    // Every field other than Password falls back to the name box, so the result is never null. The
    // confirmation box is never returned.
    return field == Field::Password ? static_cast<QWidget*>(m_password) : m_name;
}

} // namespace zqb
