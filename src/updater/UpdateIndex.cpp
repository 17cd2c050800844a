/*
 * Turns the parsed index and the local record into the list of archives to offer. Dates from both
 * pass through readDate, and text it cannot read becomes an invalid QDate that callers test or
 * replace. UpdateSession verifies the signature first, then has acceptedIssue judge the index as a
 * whole before readIndex picks its usable sections and newerEntries compares those with the
 * record.
 */
#include "updater/UpdateIndex.h"

#include "updater/IniFile.h"
#include "updater/Verify.h"

#include <QRegularExpression>

namespace zqb::updater {

QDate readDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("\\A(\\d{4})-(\\d{1,2})-(\\d{1,2})\\z"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    // The pattern checks only the shape: "2024-13-40" matches, and QDate then makes it an invalid
    // date, so callers must test isValid().
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

QString writeDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString recordKey(const QString& name)
{
    // replace() edits in place, so it works on a copy of the argument.
    QString key = name;
    return key.replace(u'.', u'_');
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.size() > 100 || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Windows drops trailing dots and blanks, so "a.zip." would open "a.zip" there.
    if (name.endsWith(u'.') || name.endsWith(u' ') || name.startsWith(u' '))
        return false;
    for (const QChar c : name)
        if (c < u' ' || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    return true;
}

QList<IndexEntry> readIndex(const IniFile& index)
{
    QList<IndexEntry> entries;
    for (const IniFile::Section& section : index.sections()) {
        IndexEntry entry;
        entry.name = index.value(section.name, QStringLiteral("Name"));
        entry.size = index.value(section.name, QStringLiteral("Size"));
        entry.dateText = index.value(section.name, QStringLiteral("Date"));
        entry.url = index.value(section.name, QStringLiteral("URL"));
        entry.sha256 = index.value(section.name, QStringLiteral("SHA256")).toLower();
        entry.date = readDate(entry.dateText);
        // Undated, an entry would count as new on any day and could be
        // brought back for ever.
        if (entry.date.isValid() && isPlainFileName(entry.name) && isSha256Text(entry.sha256))
            entries.append(entry);
    }
    return entries;
}

QDate recordedIssue(const IniFile& record)
{
    return readDate(record.value(kIssueRecord, kIssueKey));
}

QDate acceptedIssue(const IniFile& index, const IniFile& record, const QDate& releaseDate)
{
    const QDate issued = readDate(index.value(kIndexSection, kIssueKey));
    const QDate accepted = recordedIssue(record);
    // An issue equal to the accepted one passes, so the same index can be fetched again on a later
    // check. With no readable record only the release date sets the lower bound.
    if (!issued.isValid() || issued < releaseDate || (accepted.isValid() && issued < accepted))
        return {};
    return issued;
}

QDate recordedDate(const IniFile& record, const QString& name)
{
    const QDate date = readDate(record.value(recordKey(name), QStringLiteral("Date")));
    // An unreadable date counts like a missing one; the early fallback date lets a current entry
    // compare as later.
    return date.isValid() ? date : kNeverInstalled;
}

QList<IndexEntry> newerEntries(const QList<IndexEntry>& index, const IniFile& record, const QDate& releaseDate)
{
    QList<IndexEntry> newer;
    for (const IndexEntry& entry : index)
        if (entry.date > recordedDate(record, entry.name) && entry.date >= releaseDate)
            newer.append(entry);
    return newer;
}

} // namespace zqb::updater
