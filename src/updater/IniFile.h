#pragma once
// The INI text of the update index, the installation record and the
// installation settings, read by our own small parser: sections in file
// order, keys and section names case-insensitive, values trimmed. Nothing in
// the text is ever interpreted beyond that (no escapes, no includes).
#include <QByteArray>
#include <QList>
#include <QString>

namespace zqb::updater {

class IniFile {
public:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    static IniFile parse(const QByteArray& text);
    // An empty file when it is missing or unreadable.
    static IniFile load(const QString& file);

    const QList<Section>& sections() const { return m_sections; }
    bool hasSection(const QString& section) const;
    // Empty when the section or the key is missing; the first of repeated keys.
    QString value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    QByteArray text() const;
    // Written beside and renamed over, so a reader sees the old file or the
    // new one. False when it could not be written; the old file then stays.
    bool save(const QString& file) const;

private:
    const Section* find(const QString& section) const;
    QList<Section> m_sections;
};

} // namespace zqb::updater
