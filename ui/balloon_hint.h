#pragma once

// The program's tool-tip timing: how long a tip waits before it shows and how long it
// stays. The options dialog sets both; every widget's tip follows them.

#include <QObject>
#include <QProxyStyle>

namespace zrc {

class TBalloonHint : public QObject
{
    Q_OBJECT

public:
    static TBalloonHint &Instance();

    int HideTimeout() const { return FHideTimeout; }
    int ShowDelay() const { return FShowDelay; }
    // The hide time in ms; the show delay follows: a quarter of it, 5000 ms for 0.
    void SetHideTimeout(int ms);

    // Installs the tip handling on the application (once).
    void Install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TBalloonHint() = default;

    int FHideTimeout = 1000;
    int FShowDelay = 250;
    bool FInstalled = false;
};

// Fusion with the program's tool-tip delay; the named styles are style sheets over it.
class TConsoleStyle : public QProxyStyle
{
    Q_OBJECT

public:
    TConsoleStyle();
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};

} // namespace zrc
