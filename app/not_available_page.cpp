/*
 * Builds a placeholder page with the icon chosen by imageIdx and a centred, wrapping label in the
 * page body; CaricaLingua translates the stored title, shows it in capitals, and sets the fixed
 * message.
 */
#include "app/not_available_page.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zrc {

TFramePageNotAvailable::TFramePageNotAvailable(const char *title, int imageIdx, QWidget *parent)
    : TFramePageSimple(parent), FTitle(title)
{
    setObjectName(QStringLiteral("FramePageNotAvailable"));
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(imageIdx));
    FMessage = new QLabel(Body());
    FMessage->setObjectName(QStringLiteral("lblNotAvailable"));
    FMessage->setAlignment(Qt::AlignCenter);
    FMessage->setWordWrap(true);
    auto *column = new QVBoxLayout(Body());
    column->addWidget(FMessage);
}

void TFramePageNotAvailable::CaricaLingua()
{
    // FTitle keeps the untranslated English text, so each language change translates it afresh.
    SetTitle(CaricaStringa(QString::fromUtf8(FTitle)).toUpper());
    FMessage->setText(CaricaStringa("This page is not available yet."));
}

} // namespace zrc
