#pragma once
#include <QString>
#include <stdexcept>

namespace zqb {

// The one error type of the data layer: it carries the engine's own message,
// which the window shows in an error box before the action ends.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace zqb
