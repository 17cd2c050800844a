#pragma once
// The seams as the desktop provides them: message boxes, file dialogs, the
// browser and detached programs, the media player, the credential store and
// the print preview on the program's one printer.
#include "store/Seams.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace zqb {

class PrintPreview;

class QtSeams final : public Messages, public Files, public Shell, public Sound, public Secrets {
public:
    QtSeams();
    ~QtSeams() override;

    // All of them, with the system clock.
    Seams seams();

    void information(const QString& text, const QString& caption) override;
    void warning(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption, const QString& details) override;
    bool question(const QString& text, const QString& caption) override;

    QString openFile(const QString& title, const QString& filter, const QString& dir) override;
    QString saveFile(const QString& title, const QString& filter, const QString& dir) override;
    QString folder(const QString& title, const QString& dir) override;

    bool openUrl(const QString& address) override;
    bool startDetached(const QString& program, const QStringList& args, const QString& workDir) override;

    void play(const QString& file) override;
    void stop() override;

    std::optional<QString> get(const QString& key) override;
    bool set(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;

    // The print previews and the print setup share its printer.
    PrintPreview& printing() { return *m_printing; }

private:
    SystemClock m_clock;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<PrintPreview> m_printing;
};

// A filter written as "MDB文件|*.zqk" (pairs of description and patterns
// separated by "|") in the form of the Qt file dialogs: "MDB文件 (*.zqk)".
QString qtFileFilter(const QString& filter);

} // namespace zqb
