#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace halvec::testing {

// A read-only device that serves its content until byte failAt, then reports a read error.
class FailingDevice : public QIODevice
{
public:
    FailingDevice(QByteArray content, qint64 failAt) : FContent(std::move(content)), FFailAt(failAt)
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return FContent.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 p = pos();
        if (p >= FFailAt)
            return -1;
        const qint64 n = std::min({maxSize, FFailAt - p, qint64(FContent.size()) - p});
        std::memcpy(data, FContent.constData() + p, size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FContent;
    qint64 FFailAt;
};

} // namespace halvec::testing
