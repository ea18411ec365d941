/*
 * Edits a panel's screen-saver message: kLines line edits, each paired with an effect combo, plus
 * a dot-matrix preview and buttons that read the message from the panel or write it to the panel.
 * TLcdPreview converts its text to the LCD code page and draws each byte as a 5x7 grid of dots,
 * using the charset's column bitmaps. DataToForm loads lines and effects from the linked panel's
 * TScreenSaverMsg. FormToData writes back only lines the user edited and effects the user picked.
 * Download reads on the link worker and then calls DataToForm; upload calls FormToData first and
 * then writes on the link worker.
 */
#include "pages/panel/screen_saver_tab.h"

#include "pages/page_link.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/panel/panel_details_page.h"

#include "family/exchange/zr_message_manager.h"
#include "family/zr_panel.h"
#include "family/zr_screen_saver_msg.h"

#include "platform/code_page.h"
#include "platform/user_prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

namespace {

// Preview palette: the background, then the outline and centre colours of unlit and lit dots.
const QColor kBackground(128, 128, 0);
const QColor kOffOutline(133, 133, 0);
const QColor kOffDot(128, 128, 128);
const QColor kOnOutline(48, 48, 48);
const QColor kOnDot(16, 16, 16);

// Each dot is a 3x3 square in the outline colour with its centre pixel in the fill colour.
// DotOrigin spaces dots 3 px apart, so neighbouring dots touch.
void DrawDot(QPainter &painter, QPoint at, const QColor &outline, const QColor &fill)
{
    painter.fillRect(QRect(at, QSize(3, 3)), outline);
    painter.fillRect(QRect(at + QPoint(1, 1), QSize(1, 1)), fill);
}

} // namespace

TLcdPreview::TLcdPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pbxLcdDisplay"));
    setFixedSize(kWidth, kHeight);
}

void TLcdPreview::SetText(const QString &text)
{
    // Repaints only when the text actually changes, so UpdatePreview can call this on every
    // keystroke.
    if (text == FText)
        return;
    FText = text;
    update();
}

QPoint TLcdPreview::DotOrigin(int cell, int column, int row)
{
    const int x = ((cell - 1) % kCellsPerLine) * 18 + 5;
    const int y = ((cell - 1) / kCellsPerLine) * 27 + 10;
    return QPoint(x + 3 * column, y + 3 * row);
}

void TLcdPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    // First every dot of every cell is drawn unlit; lit dots are then drawn over them.
    for (int cell = 1; cell <= kCells; ++cell)
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 7; ++r)
                DrawDot(painter, DotOrigin(cell, c, r), kOffOutline, kOffDot);
    const LcdCharset &lcd = TheLcdCharset();
    // Text becomes code-page bytes so that each byte picks a glyph bitmap; bytes beyond kCells are
    // ignored.
    const QByteArray bytes = lcd.ConvertUnicodeToCodePage(FText);
    for (int i = 0; i < bytes.size() && i < kCells; ++i) {
        const int glyph = static_cast<uint8_t>(bytes.at(i));
        for (int c = 0; c < 5; ++c) {
            // Each of the glyph's five columns is a byte whose bit r lights row r, with bit 0 at
            // the top.
            const uint8_t column = lcd.GetBitmapCol(glyph, c);
            for (int r = 0; r < 7; ++r)
                if (column & (1u << r))
                    DrawDot(painter, DotOrigin(i + 1, c, r), kOnOutline, kOnDot);
        }
    }
}

TScreenSaverTab::TScreenSaverTab(TFramePanelDetails *page, QWidget *parent) : QWidget(parent), FPage(page)
{
    setObjectName(QStringLiteral("ScreenSaver"));
    TguiShared &shared = TguiShared::Instance();
    FgbScreenSaverMessage = new QGroupBox(this);
    FgbScreenSaverMessage->setObjectName(QStringLiteral("gbScreenSaverMessage"));
    auto *lines = new QGridLayout();
    for (int i = 0; i < kLines; ++i) {
        auto *edit = new QLineEdit(FgbScreenSaverMessage);
        edit->setObjectName(QStringLiteral("eLinea%1").arg(i));
        edit->setMaxLength(kLineLength);
        // Wide enough to hold kLineLength + 2 'M' characters.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(kLineLength + 2, QLatin1Char('M'))));
        TLcdKeyFilter::Install(edit);
        auto *combo = new QComboBox(FgbScreenSaverMessage);
        combo->setObjectName(QStringLiteral("cmbLinea%1").arg(i));
        FeLinea[size_t(i)] = edit;
        FcmbLinea[size_t(i)] = combo;
        lines->addWidget(new QLabel(QString::number(i + 1), FgbScreenSaverMessage), i, 0);
        lines->addWidget(edit, i, 1);
        lines->addWidget(combo, i, 2);
        // Each change goes through LineChanged, which corrects the text and refreshes the preview.
        connect(edit, &QLineEdit::textChanged, this, [this, i]() { LineChanged(i); });
        // activated fires only on a user choice, not on setCurrentIndex, so this flag marks
        // effects the user picked; FormToData writes back only those.
        connect(combo, &QComboBox::activated, this, [this, i]() { FEffectChosen[size_t(i)] = true; });
    }
    lines->setColumnStretch(3, 1);
    FpbxLcdDisplay = new TLcdPreview(FgbScreenSaverMessage);
    FbtnDownloadWelcomeMsg = new QToolButton(FgbScreenSaverMessage);
    FbtnDownloadWelcomeMsg->setObjectName(QStringLiteral("btnDownloadWelcomeMsg"));
    FbtnDownloadWelcomeMsg->setIcon(shared.img32x32.Icon(11));
    FbtnUploadWelcomeMsg = new QToolButton(FgbScreenSaverMessage);
    FbtnUploadWelcomeMsg->setObjectName(QStringLiteral("btnUploadWelcomeMsg"));
    FbtnUploadWelcomeMsg->setIcon(shared.img32x32.Icon(10));
    for (QToolButton *button : {FbtnDownloadWelcomeMsg, FbtnUploadWelcomeMsg}) {
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
    }
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(FbtnDownloadWelcomeMsg);
    buttons->addWidget(FbtnUploadWelcomeMsg);
    buttons->addStretch(1);
    auto *column = new QVBoxLayout(FgbScreenSaverMessage);
    column->addLayout(buttons);
    column->addLayout(lines);
    column->addWidget(FpbxLcdDisplay);
    column->addStretch(1);
    auto *sheet = new QVBoxLayout(this);
    sheet->addWidget(FgbScreenSaverMessage);
    // The preview starts out showing the empty edits.
    UpdatePreview();

    connect(FbtnDownloadWelcomeMsg, &QToolButton::clicked, this, &TScreenSaverTab::btnDownloadWelcomeMsgClick);
    connect(FbtnUploadWelcomeMsg, &QToolButton::clicked, this, &TScreenSaverTab::btnUploadWelcomeMsgClick);
}

void TScreenSaverTab::CaricaLingua()
{
    FgbScreenSaverMessage->setTitle(CaricaStringa("Screen Saver"));
    FbtnDownloadWelcomeMsg->setToolTip(CaricaStringa("Read Screen Saver from panel"));
    FbtnUploadWelcomeMsg->setToolTip(CaricaStringa("Send Screen Saver to panel"));
    for (QComboBox *combo : FcmbLinea)
        FillEffects(combo, combo->currentData().isValid() ? combo->currentData().toInt() : 0);
}

void TScreenSaverTab::FillEffects(QComboBox *combo, int effect)
{
    // Signals are blocked so that clearing and refilling the combo emit no change signals.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(CaricaStringa("Steady"), int(ELineFX_Type::lfxNONE));
    combo->addItem(CaricaStringa("Scroll"), int(ELineFX_Type::lfxSCROLL));
    combo->addItem(CaricaStringa("Blink"), int(ELineFX_Type::lfxBLINK));
    // findData returns -1 for an effect that is not in the list, which leaves no item selected.
    combo->setCurrentIndex(combo->findData(effect));
}

void TScreenSaverTab::UpdateTransferButtons(bool realTime)
{
    // Both transfers stay disabled while realTime is true.
    FbtnDownloadWelcomeMsg->setEnabled(!realTime);
    FbtnUploadWelcomeMsg->setEnabled(!realTime);
}

bool TScreenSaverTab::HasScreenSaver() const
{
    const TZRPanel *panel = FPage->linkedPanel();
    if (!panel || !panel->ScreenSaverMsg())
        return false;
    const Epanel_Type type = panel->PanelType();
    // True only for a linked panel that holds a message and is one of these three types.
    return type == Epanel_Type::ptZR652 || type == Epanel_Type::ptZR674 || type == Epanel_Type::ptZR687;
}

void TScreenSaverTab::DataToForm()
{
    if (!HasScreenSaver())
        return;
    const TScreenSaverMsg &message = *FPage->linkedPanel()->ScreenSaverMsg();
    const LcdCharset &lcd = TheLcdCharset();
    for (int i = 0; i < kLines; ++i) {
        // Lines the message does not have are shown empty, with effect 0.
        const SScreenSaverMsgLine *line = size_t(i) < message.Lines.size() ? &message.Lines[size_t(i)] : nullptr;
        QString text = line ? lcd.ConvertCodePageToUnicode(line->MainLine) : QString();
        // Stored lines are padded with spaces; the trailing spaces are stripped for editing, and
        // FormToData pads them back.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        // setText clears the edit's modified flag, so FormToData will not write this line back
        // unless the user edits it. It also runs LineChanged.
        FeLinea[size_t(i)]->setText(text);
        FillEffects(FcmbLinea[size_t(i)], line ? int(line->Effects) : 0);
        // Reset so that only effects picked after this load are written back.
        FEffectChosen[size_t(i)] = false;
    }
    UpdatePreview();
}

void TScreenSaverTab::FormToData()
{
    if (!HasScreenSaver())
        return;
    TScreenSaverMsg &message = *FPage->linkedPanel()->ScreenSaverMsg();
    const LcdCharset &lcd = TheLcdCharset();
    // Only what the user changed goes back: a read may have changed the model meanwhile.
    for (int i = 0; i < kLines && size_t(i) < message.Lines.size(); ++i) {
        SScreenSaverMsgLine &line = message.Lines[size_t(i)];
        if (FeLinea[size_t(i)]->isModified()) {
            // The text is cut to kLineLength bytes and padded with spaces up to kLineLength; a
            // 3-byte text gets kLineLength - 3 spaces.
            QByteArray bytes = lcd.ConvertUnicodeToCodePage(FeLinea[size_t(i)]->text()).left(kLineLength);
            bytes.append(QByteArray(kLineLength - bytes.size(), ' '));
            line.MainLine = bytes;
        }
        const QVariant effect = FcmbLinea[size_t(i)]->currentData();
        if (FEffectChosen[size_t(i)] && effect.isValid())
            line.Effects = static_cast<ELineFX_Type>(effect.toInt());
    }
}

void TScreenSaverTab::LineChanged(int i)
{
    QLineEdit *edit = FeLinea[size_t(i)];
    // ValidateLCDString gives the text in the form the LCD can show; if it differs, the edit is
    // rewritten.
    const QString shown = ValidateLCDString(edit->text());
    if (shown != edit->text()) {
        const int cursor = edit->cursorPosition();
        const bool modified = edit->isModified();
        // Signals are blocked so the rewrite does not re-enter LineChanged. The cursor position
        // and the modified flag are restored because setText moves the one and clears the other.
        const QSignalBlocker blocker(edit);
        edit->setText(shown);
        edit->setCursorPosition(cursor);
        edit->setModified(modified);
    }
    UpdatePreview();
}

void TScreenSaverTab::UpdatePreview()
{
    QString text;
    for (QLineEdit *edit : FeLinea)
        text += edit->text().leftJustified(kLineLength, QLatin1Char(' '), true);
    FpbxLcdDisplay->SetText(text);
}

void TScreenSaverTab::btnDownloadWelcomeMsgClick()
{
    TZRPanel *panel = FPage->linkedPanel();
    TWorkspaceHost *frame = FPage->Frame();
    // Does nothing without a linked panel and a host frame, or while the workspace is busy.
    if (!panel || !frame || WorkspaceBusy())
        return;
    const TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    bool read = false;
    try {
        // Two progress steps: verifying the panel, then updating the form.
        frame->ResetPb(2);
        frame->ShowPb();
        frame->IncrementPb(1, QStringLiteral("Verifying connected panel"));
        // The job captures by reference, so the read flag it sets on the link worker is what the
        // check below reads.
        frame->RunOnLinkWorker([&]() {
            EmmErrorCode code = mmeNONE;
            // If verification fails, the job ends here and read stays false.
            if (!VerifyConnectedPanel(mm, panel, code))
                return;
            frame->PostIncrementPb(0, QStringLiteral("Reading Screen Saver Message.."));
            read = mm->ReadScreenSaver(code, true);
            if (!read)
                mm->ShowErrorMessageDialog(code, panel, mtError);
        });
        // The form is refreshed only after a successful read.
        if (read) {
            frame->IncrementPb(1, QString(), QStringLiteral("Updating data on form.."));
            DataToForm();
        }
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnDownloadWelcomeMsgClick"), true);
    }
    // Reached after success, after a failed read and after a reported std::exception, so the
    // progress bar is hidden in each of these cases.
    frame->HidePb();
}

void TScreenSaverTab::btnUploadWelcomeMsgClick()
{
    TZRPanel *panel = FPage->linkedPanel();
    TWorkspaceHost *frame = FPage->Frame();
    if (!panel || !frame || WorkspaceBusy())
        return;
    const TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        // A single progress step, for verification.
        frame->ResetPb(1);
        frame->ShowPb();
        frame->IncrementPb(1, QStringLiteral("Verifying connected panel"));
        // What the installer typed belongs to the model before the link is touched.
        FormToData();
        frame->RunOnLinkWorker([&]() {
            EmmErrorCode code = mmeNONE;
            if (!VerifyConnectedPanel(mm, panel, code))
                return;
            frame->PostIncrementPb(0, QStringLiteral("Writing To Panel"), QStringLiteral("Screen Saver Message"));
            // Panel errors from the write are shown as a dialog from inside the job.
            if (!mm->WriteScreenSaver(code, true, true, true))
                mm->ShowErrorMessageDialog(code, panel, mtError);
        });
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnUploadWelcomeMsgClick"), true);
    }
    // Reached after the write or a reported std::exception alike, so the progress bar is hidden in
    // both cases.
    frame->HidePb();
}

} // namespace zrc
