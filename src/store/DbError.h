#pragma once
#include <QString>
#include <stdexcept>

namespace zqb {

// The one error type of the data layer. It carries the engine's own message
// and result code; userMessage() turns the common conditions into words the
// user can act on, and the engine's text goes into the box's details.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0, int systemErrno = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_errno(systemErrno) {}
    const QString& message() const { return m_message; }
    // The engine's primary result code (SQLITE_FULL, …); 0 when not the engine's.
    int code() const { return m_code; }
    // The operating system's errno behind an I/O or open failure; 0 when none.
    int systemErrno() const { return m_errno; }

private:
    QString m_message;
    int m_code;
    int m_errno;
};

// The Chinese message for an engine error; it always says nothing was saved.
// Errors of our own (code 0) keep their text.
QString userMessage(const DbError& error);

} // namespace zqb
