#pragma once
// A fresh database file per test, made from the real schema, with the data
// module opened on it and a clock that says what the test wants.
#include "store/Refusal.h"
#include "store/DataModule.h"

#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable QString values in GoogleTest failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace zqb {
// A refusal reads as its message in GoogleTest failure messages.
inline void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.message.toStdString(); }
} // namespace zqb

namespace zqb::test {

// Writes the installation's empty database (schema, SBase and SAType rows).
void createDatabase(const QString& file);

// The rows of a statement on another database file (a backup, a copy), read
// through a read-only connection of its own, each value as text; none when
// the file cannot be opened.
QList<QStringList> fileRows(const QString& file, const QString& sql, const QVariantList& values = {});

class FixedClock final : public Clock {
public:
    QDateTime at = QDateTime(QDate(2026, 12, 20), QTime(9, 30));
    QDate today() override { return at.date(); }
    QDateTime now() override { return at; }
};

class TestDb {
public:
    TestDb();
    ~TestDb();

    QString folder() const { return dir.path(); }
    // Adds an SBook row (empty verifier) when missing and makes it current.
    void openBook(const QString& name);
    // Rows as "a|b|c" texts: one line states a whole table.
    QStringList rows(const QString& sql, const QVariantList& values = {}) const;

    QTemporaryDir dir;
    QString file;
    BookState state;
    FixedClock clock;
    std::unique_ptr<DataModule> dm;
};

} // namespace zqb::test
