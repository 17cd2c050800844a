#pragma once
// The maker's update index (one section per archive: Name, Date, Size, URL,
// SHA256) and the local record update.ini (one section per installed
// archive, its Name with "." as "_", key Date).
#include <QDate>
#include <QList>
#include <QString>

namespace zqb::updater {

class IniFile;

struct IndexEntry {
    QString name;
    QString size;
    QString dateText; // as the index has it, shown unchanged
    QDate date; // the index date, today when missing or unreadable
    QString url;
    QString sha256; // lower-case hex
};

// The day the record holds for an archive never installed.
inline const QDate kNeverInstalled = QDate(1905, 6, 19);

// "yyyy-mm-dd" (also with one-digit month or day); invalid otherwise.
QDate readDate(const QString& text);
QString writeDate(const QDate& date);

// "Account.zip" -> "Account_zip".
QString recordKey(const QString& name);

// A name that can only mean a file in the Update folder: no separator, no
// drive, not "." or "..", nothing a file system would read otherwise.
bool isPlainFileName(const QString& name);

// The sections of the index in file order; a section whose Name is not a
// plain file name or that carries no SHA256 is left out.
QList<IndexEntry> readIndex(const IniFile& index, const QDate& today);

// The recorded date of an archive, kNeverInstalled when there is none.
QDate recordedDate(const IniFile& record, const QString& name);

// The entries dated later than their record (equal is not newer).
QList<IndexEntry> newerEntries(const QList<IndexEntry>& index, const IniFile& record);

} // namespace zqb::updater
