#pragma once

#include <QString>
#include <exception>

// The common base of every error the program raises on purpose. The application-wide handler
// shows message() in a box captioned "Parlivo".
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A settings or language file that could not be written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
    EIniFileException(QString message, QString path)
        : Exception(std::move(message)), m_path(std::move(path)) {}
    // The file that refused the write; empty when not known.
    const QString& path() const noexcept { return m_path; }

private:
    QString m_path;
};
