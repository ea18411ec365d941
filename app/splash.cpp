/*
 * Builds a frameless, translucent splash window of fixed size whose only child is a centred label
 * covering it. The logo is loaded the first time the window is shown, whether through ShowNow or a
 * plain show() that reaches showEvent, and HasPicture keeps it from being loaded twice.
 */
#include "app/splash.h"

#include "ui/app_icons.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

namespace zrc {

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);
    FimgBackground = new QLabel(this);
    FimgBackground->setObjectName(QStringLiteral("imgBackground"));
    FimgBackground->setGeometry(0, 0, kWidth, kHeight);
    FimgBackground->setAlignment(Qt::AlignCenter);
    FimgBackground->setAttribute(Qt::WA_TranslucentBackground);
}

void TfrmSplash::LoadBackgroundImage()
{
    // ShowNow loads the picture and then show() triggers showEvent; this check makes the second
    // call do nothing.
    if (HasPicture())
        return;
    // A missing picture leaves the splash empty; start-up goes on.
    FimgBackground->setPixmap(AppPicturePixmap(TAppPicture::Logo, QSize(kWidth, kHeight)));
}

void TfrmSplash::showEvent(QShowEvent *event)
{
    LoadBackgroundImage();
    QWidget::showEvent(event);
}

bool TfrmSplash::HasPicture() const
{
    return !FimgBackground->pixmap().isNull();
}

void TfrmSplash::ShowNow()
{
    LoadBackgroundImage();
    // Centred on the primary screen's free area; with no screen the position is left unchanged.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    // An immediate repaint, then processing with user input excluded, so the picture appears
    // before the blocking core creation that follows.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace zrc
