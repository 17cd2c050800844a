// The window table of ARCHITECTURE.md against the main window's command
// table: every menu command is listed under its menu and text, and every
// class named there is declared in the file named beside it.
#include "app/ui/MainCommands.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

using namespace zqb;

namespace {

// One line of the table. The menu and item are kept as the document writes them, while classes and
// files hold the backticked names of their cells; files are resolved against the source root.
struct Row {
    QString menu, item;
    QStringList classes, files;
};

// Collects the text between backticks in order, so "`A`, `B`" gives A and B, and a cell without
// backticks gives an empty list.
QStringList ticked(const QString& cell)
{
    QStringList out;
    static const QRegularExpression tick(QStringLiteral("`([^`]+)`"));
    for (auto it = tick.globalMatch(cell); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// "报表中心【&R】/收支报表 &F" → "报表中心/收支报表"; "关于... &A" → "关于..."
QString plain(const QString& text)
{
    QString out = text;
    out.remove(QRegularExpression(QStringLiteral("【&.】")));
    out.remove(QRegularExpression(QStringLiteral(" &.")));
    return out;
}

} // namespace

class TestArchitecture : public QObject {
    Q_OBJECT
private slots:
    void windowTableMatchesTheCommands()
    {
        const QDir root(QStringLiteral(ZQB_SOURCE_DIR));
        QFile map(root.filePath(QStringLiteral("ARCHITECTURE.md")));
        QVERIFY2(map.open(QIODevice::ReadOnly), "ARCHITECTURE.md is missing");
        QMap<QString, Row> rows;
        for (const QString& line : QString::fromUtf8(map.readAll()).split(QLatin1Char('\n'))) {
            const QStringList cells = line.split(QLatin1Char('|'));
            // A table line with five columns splits into seven cells, because the outer pipes
            // leave an empty piece at each end. Requiring an act name in backticks drops the
            // heading and the dashes under it.
            if (cells.size() != 7 || !cells[3].contains(QStringLiteral("`act")))
                continue;
            const QStringList action = ticked(cells[3]);
            // The action is the map key, so a row must name exactly one.
            QCOMPARE(action.size(), 1);
            rows.insert(action.first(),
                        { cells[1].trimmed(), cells[2].trimmed(), ticked(cells[4]), ticked(cells[5]) });
        }

        int menuCommands = 0;
        for (const Command& command : mainCommands()) {
            // Commands without a name or a menu need no row, and they stay out of the count
            // compared below.
            if (!command.name || !command.menu)
                continue;
            ++menuCommands;
            const QString name = QString::fromLatin1(command.name);
            QVERIFY2(rows.contains(name), qPrintable(name + QStringLiteral(" is not in the window table")));
            const Row& row = rows[name];
            QCOMPARE(row.menu, plain(QString::fromUtf8(command.menu)));
            QCOMPARE(row.item, plain(QString::fromUtf8(command.text)));
        }
        // Every counted command has found its row by now, so a surplus here means a row whose
        // action is no menu command.
        QCOMPARE(rows.size(), menuCommands);

        // The name must be followed by a line end before any semicolon, so "class Foo;" is not
        // taken as a declaration, while "class Foo : public Bar {" is.
        static const QRegularExpression declared(QStringLiteral("^class (\\w+)\\b[^;]*$"),
                                                 QRegularExpression::MultilineOption);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            QStringList classesInFiles;
            QVERIFY2(!it->files.isEmpty(), qPrintable(it.key()));
            for (const QString& file : it->files) {
                QFile source(root.filePath(file));
                QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(file + QStringLiteral(" does not exist")));
                for (auto m = declared.globalMatch(QString::fromUtf8(source.readAll())); m.hasNext();)
                    classesInFiles << m.next().captured(1);
            }
            // The classes of all the row's files are pooled, so a class may be in any of them.
            // Entries starting with a parenthesis are not looked up.
            for (const QString& cls : it->classes)
                if (!cls.startsWith(QLatin1Char('(')))
                    QVERIFY2(classesInFiles.contains(cls),
                             qPrintable(cls + QStringLiteral(" is not declared in ") + it->files.join(QLatin1Char(' '))));
        }
    }
};

QTEST_GUILESS_MAIN(TestArchitecture)
#include "tst_architecture.moc"
