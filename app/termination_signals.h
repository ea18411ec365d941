#pragma once

// Turns the termination signals (SIGTERM, SIGINT, SIGHUP) into a Qt signal on the main
// thread, so the program closes its window as if the user had asked.

#include <QObject>

class QSocketNotifier;

namespace zrc {

class TTerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TTerminationSignals(QObject *parent = nullptr);
    ~TTerminationSignals() override;

signals:
    void TerminationRequested();

private:
    QSocketNotifier *FNotifier = nullptr;
};

} // namespace zrc
