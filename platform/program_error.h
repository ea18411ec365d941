#pragma once

#include <QString>

#include <exception>

namespace halvec {

// The exception the model, the codecs and the factory raise. It carries the program's own
// message text, which the caller catches and shows unchanged.
class EProgramError : public std::exception
{
public:
    explicit EProgramError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString &message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

} // namespace halvec
