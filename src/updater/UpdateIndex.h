#pragma once
// The maker's update index (a section [Index] with its issue date Issued,
// then one section per archive: Name, Date, Size, URL, SHA256) and the local
// record update.ini (one section per installed archive, its Name with "." as
// "_", key Date; and [update.html] with the Issued of the newest index
// accepted, a name no archive's section can have).
#include <QDate>
#include <QList>
#include <QString>

namespace zqb::updater {

class IniFile;

struct IndexEntry {
    QString name;
    QString size;
    QString dateText; // as the index has it, shown unchanged
    QDate date; // the index date; a section without a readable one is left out
    QString url;
    QString sha256; // lower-case hex
};

// The day the record holds for an archive never installed.
inline const QDate kNeverInstalled = QDate(1905, 6, 19);

// Where the index says when it was issued, and where update.ini keeps the
// newest issue accepted.
inline const QString kIndexSection = QStringLiteral("Index");
inline const QString kIssueKey = QStringLiteral("Issued");
inline const QString kIssueRecord = QStringLiteral("update.html");

// "yyyy-mm-dd" (also with one-digit month or day); invalid otherwise.
QDate readDate(const QString& text);
QString writeDate(const QDate& date);

// "Account.zip" -> "Account_zip".
QString recordKey(const QString& name);

// A name that can only mean a file in the Update folder: no separator, no
// drive, not "." or "..", nothing a file system would read otherwise.
bool isPlainFileName(const QString& name);

// The sections of the index in file order; a section whose Name is not a
// plain file name, that carries no SHA256 or no readable Date is left out.
QList<IndexEntry> readIndex(const IniFile& index);

// The issue of the newest index accepted, invalid when none is recorded.
QDate recordedIssue(const IniFile& record);
// The index's issue date when the index may be taken: it has one that reads,
// not before the newest accepted nor before the installed program's own
// release. Invalid otherwise.
QDate acceptedIssue(const IniFile& index, const IniFile& record, const QDate& releaseDate);

// The recorded date of an archive, kNeverInstalled when there is none.
QDate recordedDate(const IniFile& record, const QString& name);

// The entries dated later than their record (equal is not newer) and not
// before the installed program's release, which a fresh installation has
// no record of.
QList<IndexEntry> newerEntries(const QList<IndexEntry>& index, const IniFile& record, const QDate& releaseDate);

} // namespace zqb::updater
