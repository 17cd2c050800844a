/*
 * Drives windows in tests as a user would: it shows them, finds inputs through their labels,
 * types, clicks and answers modal dialogs. GuiFixture ties a test database, scripted seams and
 * recording hooks into one WindowContext to build windows with. fieldByLabel() is the common way
 * to an input, used by typeInto() and checkLabelsNameFields(). Helpers that return bool warn and
 * give false when the target cannot be used, whereas the check functions record a QtTest failure.
 * whenModal() has to be called before the action that opens the dialog, since that action blocks.
 */
#include "GuiTestBase.h"

#include "store/Database.h"
#include "store/ui/BookGrid.h"
#include "store/ui/LookupCombo.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <memory>

namespace zqb::test {

// The context gets pointers to this fixture's own members, so a window using it must not outlive
// the fixture, and a copied fixture's context would still point into the first one. db is declared
// before seams and context, so its clock and data module exist by the time they are passed on
// here.
GuiFixture::GuiFixture()
{
    context.seams = seams.seams(&db.clock);
    context.dm = db.dm.get();
    context.state = &db.state;
    context.main = &hooks;
    // No test reaches the network: the login banner stays blank.
    context.install.webHost.clear();
}

// Searches by name alone, in whatever book, so the name should occur once in the database.
QString GuiFixture::balance(const char* account) const
{
    return Database::scalar(QStringLiteral("SELECT AMoney FROM SAccount WHERE AName = ?"), { QString::fromUtf8(account) })
        .toString();
}

// Polls with a timer, because a modal dialog's exec() blocks the test while its nested event loop
// still fires timers. The five seconds count from this call, not from the action that opens the
// dialog; after that fn is dropped with a warning.
void whenModal(const char* className, std::function<void(QWidget*)> fn)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The name is copied since the lambda runs after this function has returned. Null counts as
    // empty and matches any class.
    const QByteArray wanted(className ? className : "");
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, wanted, fn] {
        QWidget* modal = QApplication::activeModalWidget();
        // Waiting for visibility matters to clickEnabled(), which refuses hidden buttons.
        // inherits() also accepts subclasses, so "QDialog" matches any dialog.
        if (modal && modal->isVisible() && (wanted.isEmpty() || wanted == modal->metaObject()->className() ||
                                             modal->inherits(wanted.constData()))) {
            // Stopped before fn runs: fn may open another dialog, whose event loop would otherwise
            // fire this timer again and call fn twice. deleteLater() is used because the running
            // lambda belongs to the timer's connection.
            timer->stop();
            timer->deleteLater();
            fn(modal);
            return;
        }
        if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            qWarning("whenModal: no modal %s appeared", wanted.constData());
        }
    });
    timer->start(10);
}

void showActive(QWidget* window, QSize size)
{
    window->resize(size);
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window not active");
}

void showExposed(QWidget* window, QSize size)
{
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("window not shown");
}

// A null field, as fieldByLabel() returns for an unknown label, fails each cast and gives an empty
// string.
QString fieldText(QWidget* field)
{
    if (auto* box = qobject_cast<LookupCombo*>(field))
        return box->text();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    if (auto* picker = qobject_cast<QDateEdit*>(field))
        return picker->date().toString(QStringLiteral("yyyy-MM-dd"));
    return {};
}

// The text must match exactly, including any & that marks a shortcut. A label without a buddy is
// passed over, so a plain caption with the same words does not hide the real one.
QWidget* fieldByLabel(QWidget* root, const QString& label)
{
    for (QLabel* candidate : root->findChildren<QLabel*>())
        if (candidate->text() == label && candidate->buddy())
            return candidate->buddy();
    return nullptr;
}

bool typeInto(QWidget* root, const QString& label, const QString& text)
{
    QWidget* field = fieldByLabel(root, label);
    if (auto* combo = qobject_cast<LookupCombo*>(field)) {
        combo->setText(text);
        // Reads the text back, so a box that did not take it gives false.
        return combo->text() == text;
    }
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (!edit) {
        qWarning("typeInto: no line edit labelled %s", qPrintable(label));
        return false;
    }
    // insert() adds at the cursor, so the old text has to go first. True then means that a line
    // edit was found, not that its validator accepted the text; fieldText() shows what arrived.
    edit->clear();
    // As typed: the field's validator and length limit apply (key clicks
    // cannot carry Chinese text).
    edit->insert(text);
    return true;
}

bool clickEnabled(QWidget* root, const char* name)
{
    // isVisible() and isEnabled() also take the parents into account, so a button on a hidden page
    // or in a disabled group is refused.
    auto* button = child<QAbstractButton>(root, name);
    if (!button || !button->isVisible() || !button->isEnabled()) {
        qWarning("clickEnabled: %s is %s", name, !button ? "missing" : !button->isVisible() ? "hidden" : "disabled");
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool triggerAction(QWidget* root, const char* name)
{
    auto* action = root->findChild<QAction*>(QString::fromLatin1(name));
    if (!action || !action->isEnabled()) {
        qWarning("triggerAction: %s is %s", name, action ? "disabled" : "missing");
        return false;
    }
    action->trigger();
    return true;
}

void saveShot(QWidget* widget, const QString& name)
{
    if (!qEnvironmentVariableIsSet("ZQB_SHOTS"))
        return;
    // Layouts settle in posted events: a label whose text grew is shown whole.
    QCoreApplication::sendPostedEvents();
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    widget->grab().save(QStringLiteral("/tmp/shots/%1.png").arg(name));
}

// A failed QVERIFY2 or QCOMPARE returns from this function only: the test is marked failed, but
// the caller's next lines still run.
void checkLabelsNameFields(QWidget* dialog, const QStringList& labels)
{
    for (const QString& text : labels) {
        QWidget* field = fieldByLabel(dialog, text);
        QVERIFY2(field, qPrintable(text));
        QVERIFY2(!field->objectName().isEmpty(), qPrintable(text));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible);
        if (!qobject_cast<QComboBox*>(field)) {
            QCOMPARE(accessible->text(QAccessible::Name), text);
            continue;
        }
        // For a combo box either proof is enough: a label relation with this text, or an
        // accessible name set to it.
        QStringList labelledBy;
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
            labelledBy << other->text(QAccessible::Name);
        QVERIFY2(labelledBy.contains(text) || field->accessibleName() == text, qPrintable(text));
    }
    // parentWidget() cannot be null here, since findChildren() returns only descendants of the
    // dialog. Just the direct parent is looked at, as with the line edit inside an editable combo
    // box.
    for (QWidget* widget : dialog->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractButton*>(widget)
            || qobject_cast<QGroupBox*>(widget) || qobject_cast<QComboBox*>(widget))
            // The parts Qt builds inside a box or a grid (a table's corner button) are its own.
            QVERIFY2(!widget->objectName().isEmpty() || widget->parentWidget()->inherits("QComboBox")
                         || widget->parentWidget()->inherits("QAbstractSpinBox")
                         || widget->parentWidget()->inherits("QAbstractItemView"),
                     qPrintable(QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName()));
}

void checkColumnsFit(BookGrid* grid, const QString& fillCaption)
{
    // Pending resize and layout events are handled first, or the widths measured would be old
    // ones.
    QApplication::processEvents();
    // QTableView redeclares sizeHintForColumn() as protected; through the QAbstractItemView
    // pointer it is public and still reaches the override.
    QAbstractItemView* view = grid;
    const QList<Column>& columns = grid->listModel()->query().columns;
    int used = 0, fill = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const QString& caption = columns.at(c).caption;
        const int needed = std::max(view->sizeHintForColumn(c), grid->horizontalHeader()->sectionSizeHint(c));
        const int width = grid->columnWidth(c);
        // The fill column counts towards the sum but skips the width limits below. Hidden columns
        // count for neither.
        used += width;
        if (caption == fillCaption) {
            fill = c;
            continue;
        }
        const QString sizes = QStringLiteral("%1: %2 for %3").arg(caption).arg(width).arg(needed);
        QVERIFY2(width >= needed, qPrintable(sizes));
        // With 80 needed and a list width of 60, up to 104 passes; with a list width of 150, up to
        // 150 does.
        QVERIFY2(width <= std::max(needed + 24, columns.at(c).width), qPrintable(sizes)); // not stretched
    }
    QVERIFY2(fill >= 0, qPrintable(fillCaption));
    // Equality catches both an empty strip at the right edge and columns running past it.
    QCOMPARE(used, grid->viewport()->width());
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
}

} // namespace zqb::test
