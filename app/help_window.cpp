#include "app/help_window.h"

#include "ui/app_text.h"
#include "ui/app_icons.h"

#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

// A help window of its own, holding a QTextBrowser with back, forward and home buttons. The back
// and forward buttons follow the browser's history signals and start disabled. Home and ShowTopic
// load pages from qrc:/help/, and an empty name maps to kHomePage. CaricaLingua sets the title and
// tooltips, and the constructor calls it once.
THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    resize(780, 600);
    setWindowIcon(ThemeIcon(QStringLiteral("help-contents")));

    auto *bar = new QToolBar(this);
    FBack = new QToolButton(bar);
    FBack->setArrowType(Qt::LeftArrow);
    FForward = new QToolButton(bar);
    FForward->setArrowType(Qt::RightArrow);
    FHome = new QToolButton(bar);
    FHome->setIcon(ThemeIcon(QStringLiteral("help-contents")));
    bar->addWidget(FBack);
    bar->addWidget(FForward);
    bar->addWidget(FHome);

    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    FBrowser->setOpenLinks(true);
    // Links with an outside scheme are handed to the desktop; the others load in this browser and
    // enter its history.
    FBrowser->setOpenExternalLinks(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(FBrowser, 1);

    connect(FBack, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(FForward, &QToolButton::clicked, FBrowser, &QTextBrowser::forward);
    connect(FHome, &QToolButton::clicked, this, [this]() { ShowTopic(); });
    connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QToolButton::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, FForward, &QToolButton::setEnabled);
    // Both stay disabled until the browser reports history to move through.
    FBack->setEnabled(false);
    FForward->setEnabled(false);
    CaricaLingua();
}

void THelpWindow::CaricaLingua()
{
    setWindowTitle(CaricaStringa("Guide"));
    FBack->setToolTip(CaricaStringa("Back"));
    FForward->setToolTip(CaricaStringa("Forward"));
    FHome->setToolTip(CaricaStringa("Contents"));
}

void THelpWindow::ShowTopic(const QString &page)
{
    // A page name is appended as it stands: "files.html" loads qrc:/help/files.html.
    FBrowser->setSource(page.isEmpty() ? QUrl(kHomePage) : QUrl(QStringLiteral("qrc:/help/") + page));
}

} // namespace zrc
