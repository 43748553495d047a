// The errors the component layer raises. Each carries the text that the
// application's error box shows.
#pragma once

#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString &Message() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A file that cannot be opened or read.
class EFOpenError : public Exception
{
    using Exception::Exception;
};

// A file that opens but does not hold a picture of the expected kind.
class EInvalidGraphic : public Exception
{
    using Exception::Exception;
};

// The system refused a resource, such as a timer.
class EOutOfResources : public Exception
{
    using Exception::Exception;
};

// A form description that names something the layer does not know.
class EReadError : public Exception
{
    using Exception::Exception;
};

// The text that reports the error: an Exception's message, "Out of memory",
// another standard error's what(), or "Unknown error".
QString MessageOf(std::exception_ptr error);
