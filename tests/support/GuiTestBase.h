#pragma once
// Shared ground of the window tests: a fresh database, scripted seams, a main
// window stand-in that records what it was asked, and a way to answer modal
// dialogs from a queued lambda.
#include "ScriptedSeams.h"
#include "TestDb.h"
#include "store/ui/WindowContext.h"

#include <QSize>
#include <QWidget>

#include <functional>

namespace zqb {
class BookGrid;
}

namespace zqb::test {

class RecordingHooks final : public MainFrame {
public:
    int opened = 0, refreshed = 0, ended = 0, openBookAsked = 0;
    void bookOpened() override { ++opened; }
    void refreshOverview() override { ++refreshed; }
    void endProgram() override { ++ended; }
    void openBookDialog() override { ++openBookAsked; }
    QList<JournalFilter> journals;
    void openJournal(const JournalFilter& filter) override { journals << filter; }
};

class GuiFixture {
public:
    GuiFixture();
    // The stored balance of the account of that name, as text ("500").
    QString balance(const char* account) const;
    TestDb db;
    ScriptedSeams seams;
    RecordingHooks hooks;
    WindowContext context;
};

// Calls fn with the next modal widget whose class is className (any class when
// empty) as soon as it is shown; gives up after five seconds.
void whenModal(const char* className, std::function<void(QWidget*)> fn);

// The child of the given object name and type, or nullptr.
template <class T> T* child(QWidget* root, const char* name) { return root->findChild<T*>(QString::fromLatin1(name)); }

// The input a label names (its buddy), found as a screen reader finds it;
// nullptr when no label has that text.
QWidget* fieldByLabel(QWidget* root, const QString& label);
// Types text into the line edit or picks it in the lookup box a label names.
bool typeInto(QWidget* root, const QString& label, const QString& text);
// Clicks a button by object name; false (and a test failure message) when it
// is missing, hidden or disabled, as a user could not click it either.
bool clickEnabled(QWidget* root, const char* name);
// Triggers a QAction by object name the same way.
bool triggerAction(QWidget* root, const char* name);

// Shows the window at that size and makes it the active one, as a user who
// opens it gets it; a warning, not a failure, when it does not become active.
void showActive(QWidget* window, QSize size = { 1024, 618 });
// Shows the window at that size and waits until it is on the screen.
void showExposed(QWidget* window, QSize size = { 1024, 618 });

// The text of a line edit or lookup box, a date picker's date as stored
// ("2026-12-20"); empty for other widgets.
QString fieldText(QWidget* field);

// With ZQB_SHOTS set, saves the widget as /tmp/shots/<name>.png to be looked at.
void saveShot(QWidget* widget, const QString& name);

// Each label names its field for a screen reader (a lookup box, whose
// reported name is its text, through its label relation), and every input
// and button has an object name. Fails the test otherwise.
void checkLabelsNameFields(QWidget* dialog, const QStringList& labels);

// Every shown column of the grid is as wide as its title and its rows need
// (or its list's width) and no wider, the column of fillCaption takes the
// rest, and nothing lies past the right edge. Fails the test otherwise.
void checkColumnsFit(zqb::BookGrid* grid, const QString& fillCaption);

} // namespace zqb::test
