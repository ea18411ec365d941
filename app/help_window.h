#pragma once

// The program's guide: our own HTML pages, shipped inside the program, in a browser window
// of their own. Links to the web open in the desktop's browser.

#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace zrc {

class THelpWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kHomePage = QStringLiteral("qrc:/help/index.html");

    explicit THelpWindow(QWidget *parent = nullptr);

    void CaricaLingua();
    // Shows the page (a file name of the help, such as "files.html"); the home page for "".
    void ShowTopic(const QString &page = QString());
    QTextBrowser *Browser() const { return FBrowser; }

private:
    QTextBrowser *FBrowser;
    QToolButton *FBack;
    QToolButton *FForward;
    QToolButton *FHome;
};

} // namespace zrc
