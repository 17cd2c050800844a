/*
 * Provides message boxes, shell actions and today's date from one object, handed out as three
 * interface pointers. They all point to the object itself, so it must outlive whoever keeps the
 * Seams.
 */
#pragma once
// The updater's seams as the desktop provides them.
#include "updater/UpdaterSeams.h"

namespace zqb::updater {

class QtUpdaterSeams final : public Messages, public Shell, public Clock {
public:
    Seams seams() { return { this, this, this }; }

    void information(const QString& text, const QString& caption) override;
    void warning(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption) override;
    bool question(const QString& text, const QString& caption) override;

    bool openUrl(const QString& address) override;
    bool startDetached(const QString& program, const QStringList& args, const QString& workDir) override;

    QDate today() override { return QDate::currentDate(); }
};

} // namespace zqb::updater
