#pragma once
// Everything the operating system does for a window goes through these small
// interfaces, so a test can script the answers and read every message shown.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace zqb {

// The caption of a box that names none: the application title.
inline const QString kAppTitle = QStringLiteral("竹桥宝记账软件");

class Messages {
public:
    virtual ~Messages() = default;
    virtual void information(const QString& text, const QString& caption = kAppTitle) = 0;
    virtual void warning(const QString& text, const QString& caption = kAppTitle) = 0;
    // details: what a reader of the box may open for more (the engine's text).
    virtual void error(const QString& text, const QString& caption = kAppTitle, const QString& details = {}) = 0;
    // Yes/No with No as the default button; true for Yes.
    virtual bool question(const QString& text, const QString& caption) = 0;
};

class Files {
public:
    virtual ~Files() = default;
    // Empty text when the user cancels.
    virtual QString openFile(const QString& title, const QString& filter, const QString& dir = {}) = 0;
    virtual QString saveFile(const QString& title, const QString& filter, const QString& dir = {}) = 0;
    virtual QString folder(const QString& title, const QString& dir = {}) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QString& address) = 0;
    virtual bool startDetached(const QString& program, const QStringList& args = {}, const QString& workDir = {}) = 0;
};

class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(const QString& file) = 0;
    virtual void stop() = 0;
};

class Secrets {
public:
    virtual ~Secrets() = default;
    // nullopt when nothing is stored or the store cannot be reached.
    virtual std::optional<QString> get(const QString& key) = 0;
    // false when the store cannot be reached; the caller then remembers nothing.
    virtual bool set(const QString& key, const QString& value) = 0;
    virtual bool remove(const QString& key) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() = 0;
    virtual QDateTime now() = 0;
};

class SystemClock final : public Clock {
public:
    QDate today() override { return QDate::currentDate(); }
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

struct PrintDocument; // store/PrintLayout.h

// A print preview is a modal window like a message box: the desktop shows
// Qt's preview dialog on the shared printer (print, or save as PDF); a test
// records the document and shows nothing.
class Printing {
public:
    virtual ~Printing() = default;
    virtual void preview(const PrintDocument& document) = 0;
};

// The set a window is given; every pointer is set for the whole run.
struct Seams {
    Messages* messages = nullptr;
    Files* files = nullptr;
    Shell* shell = nullptr;
    Sound* sound = nullptr;
    Secrets* secrets = nullptr;
    Clock* clock = nullptr;
    Printing* printing = nullptr;
};

} // namespace zqb
