/*
 * Turns INI bytes into an ordered list of sections with their entries, and back into bytes.
 * Lookups and changes work on that list in memory; nothing reaches the disk until save writes out
 * what text produces. Comment lines and lines that do not parse are not kept, so loading and
 * saving a file drops them.
 */
#include "updater/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace zqb::updater {

IniFile IniFile::parse(const QByteArray& bytes)
{
    IniFile ini;
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Points into m_sections, whose elements may move on append, so it is taken anew after each
    // one. Null until the first section, which drops entries standing before any header.
    Section* current = nullptr;
    bool skipping = false; // a repeated section: its first copy is the one read
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close < 0)
                continue;
            // For "[abc]" close is 4, so mid(1, 3) gives "abc"; text after the bracket is ignored.
            const QString name = line.mid(1, close - 1).trimmed();
            skipping = ini.find(name) != nullptr;
            if (!skipping) {
                ini.m_sections.append({ name, {} });
                current = &ini.m_sections.last();
            }
            continue;
        }
        // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c". A line without
        // "=" or with an empty key is dropped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || !current || skipping)
            continue;
        current->entries.append({ line.left(equals).trimmed(), line.mid(equals + 1).trimmed() });
    }
    return ini;
}

IniFile IniFile::load(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // An installation file is small; anything far larger is not one of ours.
    return parse(in.read(1 << 20));
}

const IniFile::Section* IniFile::find(const QString& section) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool IniFile::hasSection(const QString& section) const
{
    return find(section) != nullptr;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return {};
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    Section* target = nullptr;
    // Section names are unique in the list, as parse skips repeats and this method appends only
    // when none matches, so this finds the same section as find().
    for (Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            target = &s;
    if (!target) {
        m_sections.append({ section, {} });
        target = &m_sections.last();
    }
    for (Entry& e : target->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    target->entries.append({ key, value });
}

QByteArray IniFile::text() const
{
    QByteArray out;
    for (const Section& s : m_sections) {
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const Entry& e : s.entries)
            out += e.key.toUtf8() + '=' + e.value.toUtf8() + "\r\n";
        out += "\r\n";
    }
    return out;
}

bool IniFile::save(const QString& file) const
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The result of write need not be checked: QSaveFile remembers a write error and commit then
    // returns false.
    out.write(text());
    return out.commit();
}

} // namespace zqb::updater
