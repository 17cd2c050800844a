/*
 * Builds the about box once, in the constructor: product name, version with edition, and a home
 * page link above a single confirm button. The texts come from the book state and the install
 * settings at that moment, and a clicked link goes out through the shell seam.
 */
#include "app/ui/AboutDialog.h"

#include "store/BookState.h"
#include "store/ui/DialogButtons.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

// The context is copied, but its state pointer and seams still refer to the caller's objects,
// which must outlive the dialog.
AboutDialog::AboutDialog(const WindowContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("关于..."));
    const BookState& state = *m_context.state;

    auto* group = new QGroupBox(QStringLiteral("软件信息"), this);
    auto* name = new QLabel(QStringLiteral("产品名称：竹桥宝记账软件"), group);
    name->setObjectName(QStringLiteral("lblName"));
    auto* version
        = new QLabel(QStringLiteral("产品版本：") + state.version + QLatin1Char(' ') + state.edition, group);
    version->setObjectName(QStringLiteral("lblVersion"));
    const QString home = m_context.install.homePage();
    // The address serves as both target and visible text; escaping keeps a character such as & or
    // a quote from breaking the markup.
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(home.toHtmlEscaped()), group);
    link->setObjectName(QStringLiteral("lblHome"));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening on, Qt would open the address itself and not emit linkActivated,
    // bypassing the shell seam.
    link->setOpenExternalLinks(false);
    connect(link, &QLabel::linkActivated, this,
        [this](const QString& address) { m_context.seams.shell->openUrl(address); });

    auto* lines = new QVBoxLayout(group);
    lines->setSpacing(10);
    lines->addWidget(name);
    lines->addWidget(version);
    lines->addWidget(link);

    const DialogButtonRow buttons
        = makeDialogButtons(this, { { QStringLiteral("确定"), QStringLiteral("ButOK"), true } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    setMinimumWidth(360);
}

} // namespace zqb
