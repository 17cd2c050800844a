/*
 * Stands in for the program's dialogs, shell, sound and secret store: answers come from queues
 * filled beforehand, and requests are recorded for the test to check. A request with no answer
 * left counts as cancelled and is noted in unexpected, so the test goes on instead of blocking.
 */
#include "ScriptedSeams.h"

namespace zqb::test {

ScriptedSeams::ScriptedSeams() = default;

// One object serves five of the interfaces. The pointers do not own it, so it must outlive their
// users.
Seams ScriptedSeams::seams(Clock* clock)
{
    Seams s;
    s.messages = this;
    s.files = this;
    s.shell = this;
    s.sound = this;
    s.secrets = this;
    s.clock = clock;
    s.printing = &printing;
    return s;
}

// Recorded as caption|text; a leading ! marks a warning, # an error and ? a question.
void ScriptedSeams::information(const QString& text, const QString& caption) { messages << caption + u'|' + text; }
void ScriptedSeams::warning(const QString& text, const QString& caption) { messages << u'!' + caption + u'|' + text; }
void ScriptedSeams::error(const QString& text, const QString& caption, const QString& details)
{
    messages << u'#' + caption + u'|' + text;
    errorDetails << details;
}

bool ScriptedSeams::question(const QString& text, const QString& caption)
{
    messages << u'?' + caption + u'|' + text;
    if (answers.isEmpty()) {
        unexpected << QStringLiteral("question: ") + text;
        return false;
    }
    return answers.dequeue();
}

// Open, save and folder requests share one queue, so answers must be queued in the order the
// program asks.
QString ScriptedSeams::nextFile(const QString& what)
{
    if (fileAnswers.isEmpty()) {
        unexpected << what;
        return {};
    }
    return fileAnswers.dequeue();
}

QString ScriptedSeams::openFile(const QString& title, const QString&, const QString&)
{
    return nextFile(QStringLiteral("open: ") + title);
}
QString ScriptedSeams::saveFile(const QString& title, const QString&, const QString&)
{
    return nextFile(QStringLiteral("save: ") + title);
}
QString ScriptedSeams::folder(const QString& title, const QString&) { return nextFile(QStringLiteral("folder: ") + title); }

bool ScriptedSeams::openUrl(const QString& address)
{
    urls << address;
    return true;
}

bool ScriptedSeams::startDetached(const QString& program, const QStringList& args, const QString&)
{
    // Program and arguments are joined by spaces, without quoting.
    started << (args.isEmpty() ? program : program + u' ' + args.join(u' '));
    return true;
}

void ScriptedSeams::play(const QString& file) { played << file; }
void ScriptedSeams::stop() {}

std::optional<QString> ScriptedSeams::get(const QString& key)
{
    // An unavailable store looks like a missing key here, while set() and remove() report it as
    // false.
    if (!secretsAvailable || !secrets.contains(key))
        return std::nullopt;
    return secrets.value(key);
}

bool ScriptedSeams::set(const QString& key, const QString& value)
{
    if (!secretsAvailable)
        return false;
    secrets.insert(key, value);
    return true;
}

bool ScriptedSeams::remove(const QString& key)
{
    if (!secretsAvailable)
        return false;
    // Removing a key that is not there still succeeds.
    secrets.remove(key);
    return true;
}

} // namespace zqb::test
