#pragma once
// What the operating system does for the updater's window, as small
// interfaces a test can script: the message boxes, the browser and starting
// a program. The updater's own copy; it shares nothing with Account.
#include <QDate>
#include <QString>
#include <QStringList>

namespace zqb::updater {

inline const QString kUpdaterTitle = QStringLiteral("竹桥宝升级程序");

class Messages {
public:
    virtual ~Messages() = default;
    virtual void information(const QString& text, const QString& caption) = 0;
    virtual void warning(const QString& text, const QString& caption) = 0;
    virtual void error(const QString& text, const QString& caption) = 0;
    // Yes/No with No as the default button; true for Yes.
    virtual bool question(const QString& text, const QString& caption) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QString& address) = 0;
    virtual bool startDetached(const QString& program, const QStringList& args, const QString& workDir) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() = 0;
};

struct Seams {
    Messages* messages = nullptr;
    Shell* shell = nullptr;
    Clock* clock = nullptr;
};

} // namespace zqb::updater
