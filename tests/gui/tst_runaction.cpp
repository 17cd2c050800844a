// Engine errors at a save, for real: a full disk (the database may not grow
// by a page) and a file that cannot be written. The user reads the Chinese
// message, the engine's text sits in the details, and nothing is written.
#include "books/ui/NewBookDialog.h"
#include "store/ui/RunAction.h"

#include "GuiTestBase.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QFile>
#include <QTemporaryDir>

#include <sys/mount.h>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kDiskFull = QStringLiteral("#竹桥宝记账软件|磁盘空间已满，本次操作没有保存！请清理磁盘后再试。");
const QString kReadOnly = QStringLiteral("#竹桥宝记账软件|数据文件或它所在的文件夹不能写入，本次操作没有保存！");

// Every row of every table: what "nothing changed" is compared on.
QStringList everything(const TestDb& db)
{
    QStringList all;
    const QStringList tables
        = db.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const QString& table : tables) {
        all << QStringLiteral("[%1]").arg(table);
        // Names from the file's own catalogue, quoted: never typed by anyone.
        all << db.rows(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
    }
    return all;
}

// The file may not grow: small pages, no free page, no page beyond today's.
void fillTheDisk()
{
    Database::exec(QStringLiteral("PRAGMA page_size = 512"));
    Database::exec(QStringLiteral("VACUUM"));
    const QVariant pages = Database::scalar(QStringLiteral("PRAGMA page_count"));
    Database::exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.toLongLong()));
}

// A file system of its own, small in bytes or in files, to run out of room
// for real. Mounting takes the right to; without it the test is skipped.
class SmallDisk {
public:
    SmallDisk(qint64 bytes, int files)
    {
        const QByteArray options = QStringLiteral("size=%1,nr_inodes=%2,mode=0700").arg(bytes).arg(files).toUtf8();
        m_mounted = mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Takes every file entry left.
    void useUpFiles() const
    {
        for (int i = 0;; ++i) {
            QFile f(file(QStringLiteral("fill%1").arg(i)));
            if (!f.open(QIODevice::WriteOnly))
                return;
        }
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// The book's data file moved onto the small disk and opened there.
bool openOn(const SmallDisk& disk, TestDb& db)
{
    const QString copy = disk.file(QStringLiteral("db.zqk"));
    Database::close();
    if (!QFile::copy(db.file, copy))
        return false;
    Database::open(copy);
    return true;
}

QStringList addNotes(int count, int length, int& saved)
{
    for (int i = 0; i < count; ++i, ++saved)
        Database::exec(QStringLiteral("INSERT INTO UThing (BName, TDate, Title, Detail) "
                                      "VALUES ('我家账簿', '2026-12-20', ?, ?)"),
            { QStringLiteral("记事%1").arg(i), QString(length, u'记') });
    return {};
}

void makeReadOnly()
{
    Database::exec(QStringLiteral("PRAGMA query_only = ON"));
}

} // namespace

class TstRunAction : public QObject {
    Q_OBJECT
private slots:
    void engineErrorAtASave_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("engineText");
        QTest::newRow("disk full") << true << kDiskFull << QStringLiteral("database or disk is full");
        QTest::newRow("read-only") << false << kReadOnly << QStringLiteral("readonly");
    }

    // An action of many statements fails part-way: all of it is rolled back.
    void engineErrorAtASave()
    {
        QFETCH(bool, diskFull);
        QFETCH(QString, message);
        QFETCH(QString, engineText);
        GuiFixture f;
        f.db.openBook(QStringLiteral("我家账簿"));
        Database::exec(QStringLiteral("INSERT INTO UThing (BName, TDate, Title) VALUES ('我家账簿', "
                                      "'2026-12-01', '旧的记事')"));
        const QStringList before = everything(f.db);
        diskFull ? fillTheDisk() : makeReadOnly();

        int saved = 0;
        const Outcome outcome = runAction(f.context, [&] {
            for (int i = 0; i < 200; ++i, ++saved)
                Database::exec(QStringLiteral("INSERT INTO UThing (BName, TDate, Title, Detail) "
                                              "VALUES ('我家账簿', '2026-12-20', ?, ?)"),
                    { QStringLiteral("记事%1").arg(i), QString(40, u'记') });
        });

        QCOMPARE(outcome, Outcome::Failed);
        QCOMPARE(f.seams.messages, QStringList { message });
        QCOMPARE(f.seams.errorDetails.size(), 1);
        QVERIFY2(f.seams.errorDetails.first().contains(engineText), qPrintable(f.seams.errorDetails.first()));
        if (diskFull)
            QVERIFY2(saved > 0, "the disk ran full part-way through the action");
        Database::exec(QStringLiteral("PRAGMA query_only = OFF"));
        QCOMPARE(everything(f.db), before);
    }

    // Every statement went through, the disk fills at COMMIT: the box says
    // the disk is full (not the generic failure) and nothing stays written.
    void diskFullAtCommit()
    {
        GuiFixture f;
        f.db.openBook(QStringLiteral("我家账簿"));
        // Room for the file and the journal of the pages the rows change,
        // not for the pages they add.
        SmallDisk disk(QFileInfo(f.db.file).size() + 64 * 1024, 64);
        if (!disk.mounted())
            QSKIP("no right to mount a small file system here");
        QVERIFY(openOn(disk, f.db));
        const QStringList before = everything(f.db);
        int saved = 0;
        const Outcome outcome = runAction(f.context, [&] { addNotes(200, 400, saved); });
        QCOMPARE(saved, 200);
        QCOMPARE(outcome, Outcome::Failed);
        QCOMPARE(f.seams.messages, QStringList { kDiskFull });
        QVERIFY2(f.seams.errorDetails.value(0).contains(QStringLiteral("database or disk is full")),
            qPrintable(f.seams.errorDetails.value(0)));
        QCOMPARE(everything(f.db), before);
    }

    // Space is left but no file can be made: the journal cannot be created.
    void noFileEntriesLeft()
    {
        GuiFixture f;
        f.db.openBook(QStringLiteral("我家账簿"));
        SmallDisk disk(8 * 1024 * 1024, 16);
        if (!disk.mounted())
            QSKIP("no right to mount a small file system here");
        QVERIFY(openOn(disk, f.db));
        const QStringList before = everything(f.db);
        disk.useUpFiles();
        int saved = 0;
        const Outcome outcome = runAction(f.context, [&] { addNotes(1, 10, saved); });
        QCOMPARE(outcome, Outcome::Failed);
        QCOMPARE(f.seams.messages,
            QStringList { QStringLiteral("#竹桥宝记账软件|磁盘已满，不能再建立新文件，本次操作没有保存！请删除不用的文件后再试。") });
        QCOMPARE(everything(f.db), before);
    }

    // The first-run dialog writes the book and its three default lists in one
    // action; a full disk leaves no half-made book and no current book.
    void diskFullAtBookCreation()
    {
        GuiFixture f;
        const QStringList before = everything(f.db);
        fillTheDisk();
        NewBookDialog dialog(f.context);
        dialog.show();
        child<QLineEdit>(&dialog, "EditName")->setText(QStringLiteral("我家账簿"));
        QTest::mouseClick(child<QPushButton>(&dialog, "ButNext"), Qt::LeftButton);

        QCOMPARE(f.seams.messages, QStringList { kDiskFull });
        QVERIFY(f.seams.errorDetails.value(0).contains(QStringLiteral("database or disk is full")));
        QVERIFY(dialog.isVisible());
        QVERIFY(f.db.state.bookName.isEmpty());
        QVERIFY(f.seams.clean());
        QCOMPARE(everything(f.db), before);
    }
};

QTEST_MAIN(TstRunAction)
#include "tst_runaction.moc"
