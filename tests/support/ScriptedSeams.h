#pragma once
// The test side of the seams: records every message and call, answers
// questions and dialogs from queues. A test asserts the exact texts and checks
// clean() at the end: no unexpected box, no answer left unused.
#include "store/PrintLayout.h"
#include "store/Seams.h"

#include <QMap>
#include <QQueue>
#include <QStringList>

namespace zqb::test {

// Print previews shown nothing and kept: each document as the window handed
// it over, to be paginated by the test.
class ScriptedPrinting final : public Printing {
public:
    QList<PrintDocument> documents;
    void preview(const PrintDocument& document) override { documents << document; }
};

class ScriptedSeams final : public Messages, public Files, public Shell, public Sound, public Secrets {
public:
    ScriptedSeams();

    // Each shown message as "caption|text"; a warning as "!caption|text", an
    // error as "#caption|text" and a question as "?caption|text", so a test
    // cannot mistake an engine error for a refusal.
    QStringList messages;
    QStringList errorDetails;    // the details of each error box, in order
    QQueue<bool> answers;        // for question()
    QQueue<QString> fileAnswers; // for openFile/saveFile/folder; "" = cancel
    QStringList unexpected;      // boxes and dialogs nobody scripted
    QStringList urls, started, played;
    QMap<QString, QString> secrets;
    bool secretsAvailable = true;
    ScriptedPrinting printing;

    Seams seams(Clock* clock);
    bool clean() const { return unexpected.isEmpty() && answers.isEmpty() && fileAnswers.isEmpty(); }
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }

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

private:
    QString nextFile(const QString& what);
};

} // namespace zqb::test
