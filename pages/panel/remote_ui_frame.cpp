/*
 * Builds a frame whose body stacks three parts: a painted status board, a hidden numeric keypad
 * with a code field, and a toolbar of five command buttons. The board has no paint code of its
 * own. The frame's event filter sends its Paint events to PaintBoard, which draws the images and
 * texts that StatusBoardItems derives from the linked panel's real-time status, at the size
 * BoardPointSize picks. Clicking a command stores its tag in FrtCmdActive, disables the other
 * buttons and swaps the board for the keypad. OK sends the typed code with that command while the
 * panel's polling thread is paused, and both OK and ESC end in ShowBoard.
 */
#include "pages/panel/remote_ui_frame.h"

#include "ui/app_text.h"
#include "ui/balloon_hint.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"

#include "family/exchange/zr_message_manager.h"
#include "family/zr_panel.h"

#include "platform/link/polling_thread.h"
#include "platform/program_error.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

using halvec::E_RTSts_Type;
using halvec::EnglishText;

namespace {

// Design of one toolbar command. tag is the command code that RealTimeCommandClick receives and
// that is stored as the button's "tag" property. name becomes the button's object name, icon is
// the base of its resource path, and the two texts make up its tooltip.
struct SCommandDesign
{
    int tag;
    const char *name;
    const char *icon;
    const char *shortText;
    const char *longText;
};

// Order matters here: CaricaLingua indexes this table by each button's position in
// FCommandButtons, and the constructor fills that vector in this same order.
constexpr SCommandDesign kCommands[] = {
    {1, "tbtnSilence", "zrc-silence", EnglishText("Silence"), EnglishText("Silence the active sounders")},
    {2, "tbtnInvestigate", "zrc-investigate", EnglishText("Investigate"), EnglishText("Perform investigation")},
    {3, "tbtnSilenceBuzzer", "zrc-silence-buzzer", EnglishText("Silence Buzzer"),
     EnglishText("Silence the panel buzzer")},
    {4, "tbtnReset", "zrc-panel-reset", EnglishText("Panel Reset"), EnglishText("Reset the panel")},
    {5, "tbtnEvacuate", "zrc-evacuate", EnglishText("Evacuate"), EnglishText("Perform a panel evacuation")},
};

// One indicator on the board. When the panel status contains flag, it shows litImage from the
// shared 20x20 list; otherwise it shows kUnlitImage.
struct SIndicator
{
    const char *label;
    E_RTSts_Type flag;
    int litImage;
};

// StatusBoardItems reads rows 0..5 of both columns by index, so each table needs six entries.
constexpr SIndicator kLeftColumn[] = {
    {EnglishText("Alarm"), E_RTSts_Type::rtsALARM, 64},
    {EnglishText("Delay to Alarm"), E_RTSts_Type::rtsPREALARM, 62},
    {EnglishText("Warning"), E_RTSts_Type::rtsWARNING, 62},
    {EnglishText("Fault"), E_RTSts_Type::rtsFAULT, 62},
    {EnglishText("Walk test"), E_RTSts_Type::rtsZONE_IN_WALK_TEST, 62},
    {EnglishText("Disabled Parts"), E_RTSts_Type::rtsDISABLED_PARTS, 62},
};

// Rows 0..4 of this column are drawn only when the panel reports slaves; the last row is drawn
// regardless.
constexpr SIndicator kRightColumn[] = {
    {EnglishText("Net Alarm"), E_RTSts_Type::rtsNETWORK_ALARM, 64},
    {EnglishText("Net Delay to Alarm"), E_RTSts_Type::rtsNETWORK_PREALARM, 62},
    {EnglishText("Net Warning"), E_RTSts_Type::rtsNETWORK_WARNING, 62},
    {EnglishText("Net Fault"), E_RTSts_Type::rtsNETWORK_FAULT, 62},
    {EnglishText("Net Walk Test"), E_RTSts_Type::rtsWALK_TEST_EVENT, 62},
    {EnglishText("Day Mode"), E_RTSts_Type::rtsDAY_MODE_ON, 62},
};

// Image index shown for any indicator whose flag is not in the status set.
constexpr int kUnlitImage = 63;

// The paint box of the status board: its owner paints it.
class TBoard : public QWidget
{
public:
    using QWidget::QWidget;
};

} // namespace

TFrameRemoteUi::TFrameRemoteUi(QWidget *parent) : TFrameSelectedObject(parent)
{
    setObjectName(QStringLiteral("FrameRemoteUi"));
    InitBehaviour(false, kBodyHeight, false);
    // No title bar: the container is the body alone.
    pnlContainer()->setFixedHeight(kBodyHeight);
    // Every child goes into the body widget that the base class provides, and the column layout at
    // the end stacks them.
    QWidget *body = pnlSelObjBody();

    FpbxRtStatus = new TBoard(body);
    FpbxRtStatus->setObjectName(QStringLiteral("pbxRtStatus"));
    FpbxRtStatus->setFixedHeight(kBoardHeight);
    // The frame filters the board's events so that eventFilter can hand its Paint events to
    // PaintBoard.
    FpbxRtStatus->installEventFilter(this);

    FpnlKeypad = new QWidget(body);
    FpnlKeypad->setObjectName(QStringLiteral("pnlKeypad"));
    FpnlKeypad->setFixedHeight(135);
    // The keypad panel can take focus so that keypadNumberClick can move focus to it; the digit,
    // ESC and OK buttons never take focus themselves.
    FpnlKeypad->setFocusPolicy(Qt::StrongFocus);
    FePwd = new QLineEdit(FpnlKeypad);
    FePwd->setObjectName(QStringLiteral("ePwd"));
    FePwd->setAlignment(Qt::AlignCenter);
    FePwd->setMaxLength(kMaxCodeLength);
    FePwd->setEchoMode(QLineEdit::Password);
    // The field accepts only digits, up to kMaxCodeLength of them; keypadNumberClick applies the
    // same limit to clicked digits.
    FePwd->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FePwd));
    // Pressing Enter in the field acts like the OK button.
    connect(FePwd, &QLineEdit::returnPressed, this, &TFrameRemoteUi::KeypadOkClick);
    auto *keys = new QGridLayout;
    keys->setSpacing(1);
    // Digits 1..9 fill a 3x3 grid: digit 7 lands at row (7-1)/3 = 2, column (7-1)%3 = 0. Digit 0
    // sits in row 3, between ESC at column 0 and OK at column 2.
    for (int digit = 0; digit <= 9; ++digit) {
        auto *button = new QPushButton(QString::number(digit), FpnlKeypad);
        button->setObjectName(QStringLiteral("btn%1").arg(digit));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, digit]() { keypadNumberClick(digit); });
        // FDigitButtons ends up indexed by digit, which DigitButton relies on.
        FDigitButtons.push_back(button);
        if (digit == 0)
            keys->addWidget(button, 3, 1);
        else
            keys->addWidget(button, (digit - 1) / 3, (digit - 1) % 3);
    }
    FbtnESC = new QPushButton(QStringLiteral("ESC"), FpnlKeypad);
    FbtnESC->setObjectName(QStringLiteral("btnESC"));
    FbtnESC->setFocusPolicy(Qt::NoFocus);
    connect(FbtnESC, &QPushButton::clicked, this, &TFrameRemoteUi::btnESCClick);
    keys->addWidget(FbtnESC, 3, 0);
    FbtnOK = new QPushButton(QStringLiteral("OK"), FpnlKeypad);
    FbtnOK->setObjectName(QStringLiteral("btnOK"));
    FbtnOK->setFocusPolicy(Qt::NoFocus);
    connect(FbtnOK, &QPushButton::clicked, this, &TFrameRemoteUi::KeypadOkClick);
    keys->addWidget(FbtnOK, 3, 2);
    auto *keypadColumn = new QVBoxLayout(FpnlKeypad);
    keypadColumn->setContentsMargins(20, 0, 20, 0);
    keypadColumn->setSpacing(2);
    keypadColumn->addWidget(FePwd);
    keypadColumn->addLayout(keys);
    // The keypad starts hidden; RealTimeCommandClick and ShowBoard swap it with the board.
    FpnlKeypad->setVisible(false);

    FtbRealTimeActions = new QToolBar(body);
    FtbRealTimeActions->setObjectName(QStringLiteral("tbRealTimeActions"));
    FtbRealTimeActions->setIconSize(QSize(32, 32));
    for (const SCommandDesign &design : kCommands) {
        auto *button = new QToolButton(FtbRealTimeActions);
        button->setObjectName(QString::fromLatin1(design.name));
        button->setIcon(QIcon(QStringLiteral(":/images/icons/") + QString::fromLatin1(design.icon) +
                              QStringLiteral(".svg")));
        button->setIconSize(QSize(32, 32));
        // This property is how CommandButton, RealTimeCommandClick and ShowBoard tell the command
        // buttons apart.
        button->setProperty("tag", design.tag);
        const int tag = design.tag;
        connect(button, &QToolButton::clicked, this, [this, tag]() { RealTimeCommandClick(tag); });
        FtbRealTimeActions->addWidget(button);
        FCommandButtons.push_back(button);
    }

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(FpbxRtStatus);
    column->addWidget(FpnlKeypad);
    // The stretch keeps the toolbar at the bottom of the body, whether the board or the keypad is
    // showing.
    column->addStretch(1);
    column->addWidget(FtbRealTimeActions);
}

void TFrameRemoteUi::SetInstallationFrame(TWorkspaceHost *frame)
{
    FInstallation = frame;
}

void TFrameRemoteUi::LinkPanel(TZRPanel *PanelToLink)
{
    FlinkedPanel = PanelToLink;
}

void TFrameRemoteUi::CaricaLingua()
{
    // Tooltips are rebuilt by index into kCommands, which works because FCommandButtons follows
    // the table's order.
    for (size_t i = 0; i < FCommandButtons.size(); ++i)
        FCommandButtons[i]->setToolTip(BalloonHintText(CaricaStringa(kCommands[i].shortText),
                                                       CaricaStringa(kCommands[i].longText), img16::kHintInfo));
    FePwd->setPlaceholderText(CaricaStringa("Enter L2 Password"));
    // Repaints so the board's labels appear in the new language.
    FpbxRtStatus->update();
}

int TFrameRemoteUi::BoardPointSize(int width) const
{
    // The places StatusBoardItems gives the labels of the left and the right column.
    const int left = (width / 2 - 15) - 22 + 1;
    // Each column's room for labels runs from 22 px right of its image to its labelRight,
    // inclusive. At width 300, left = (150-15) - 22 + 1 = 114 and right = (300-15) - (150-10+22) +
    // 1 = 124.
    const int right = (width - 15) - (width / 2 - 10 + 22) + 1;
    QFont font = FpbxRtStatus->font();
    int size = 9;
    // Tries sizes 9, 8 and 7 in turn and stops at the first one where every label fits. If none
    // fits, the loop ends at 6, which is returned without being measured. Right-column labels are
    // measured even when StatusBoardItems hides them.
    for (; size > 6; --size) {
        font.setPointSize(size);
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const SIndicator &design : kLeftColumn)
            fits = fits && metrics.horizontalAdvance(CaricaStringa(design.label)) <= left;
        for (const SIndicator &design : kRightColumn)
            fits = fits && metrics.horizontalAdvance(CaricaStringa(design.label)) <= right;
        if (fits)
            break;
    }
    return size;
}

void TFrameRemoteUi::DataToForm()
{
    FpbxRtStatus->update();
    // Handles pending events now, so the board repaints before this returns rather than on a later
    // pass of the event loop.
    QCoreApplication::processEvents();
}

QToolButton *TFrameRemoteUi::CommandButton(int tag) const
{
    // Returns nullptr for a tag that no button carries.
    for (QToolButton *button : FCommandButtons)
        if (button->property("tag").toInt() == tag)
            return button;
    return nullptr;
}

QPushButton *TFrameRemoteUi::DigitButton(int digit) const
{
    // A digit outside 0..9 yields nullptr instead of indexing past the vector.
    return digit >= 0 && digit < static_cast<int>(FDigitButtons.size()) ? FDigitButtons[size_t(digit)] : nullptr;
}

std::vector<SRtBoardItem> TFrameRemoteUi::StatusBoardItems(int width) const
{
    std::vector<SRtBoardItem> items;
    // Without a linked panel the list is empty, and the board paints nothing.
    if (!FlinkedPanel)
        return items;
    const halvec::S_RTStsSet_Type status = FlinkedPanel->RtStatus().Status();
    // Each indicator adds two items: a 20x20 image at (x, row*20), and a label box that starts 22
    // px to the right and 2 px lower, is 18 px high and ends at labelRight. Row 3 at x 0 gives the
    // image at (0,60) and the box (22,62)-(labelRight,79).
    auto indicator = [&](const SIndicator &design, int x, int row, int labelRight) {
        const bool lit = status.Contains(design.flag);
        SRtBoardItem image;
        image.kind = SRtBoardItem::Kind::Image20;
        image.image = lit ? design.litImage : kUnlitImage;
        image.at = QPoint(x, row * 20);
        items.push_back(image);
        SRtBoardItem label;
        label.kind = SRtBoardItem::Kind::Text;
        label.text = CaricaStringa(design.label);
        label.box = QRect(QPoint(x + 22, row * 20 + 2), QPoint(labelRight, row * 20 + 2 + 18 - 1));
        items.push_back(label);
    };
    for (int row = 0; row < 6; ++row)
        indicator(kLeftColumn[row], 0, row, width / 2 - 15);
    const halvec::TPollingThread *poller = FlinkedPanel->RtPollerThread();
    // A non-zero code from either the channel or the poller adds a red connection-lost line at y
    // 120, just below the six 20 px rows. The text item keeps the default kind, Text.
    if (poller && (poller->CommChannelErrorCode() != 0 || poller->PollingErrorCode() != 0)) {
        SRtBoardItem image;
        image.kind = SRtBoardItem::Kind::Image16;
        image.image = 12;
        image.at = QPoint(0, 120);
        items.push_back(image);
        SRtBoardItem text;
        text.text = CaricaStringa("Connection Lost");
        text.box = QRect(QPoint(20, 120), QPoint(width - 5, 140));
        text.colour = Qt::red;
        items.push_back(text);
    }
    // The right column starts at width/2 - 10, and its labels end at width - 15.
    const int right = width / 2 - 10;
    for (int row = 0; row < 6; ++row)
        if (row == 5 || FlinkedPanel->Num_Slaves() > 0)
            indicator(kRightColumn[row], right, row, width - 15);
    return items;
}

void TFrameRemoteUi::PaintBoard()
{
    QPainter painter(FpbxRtStatus);
    QFont font = painter.font();
    // The left column of the window is narrow: the labels get smaller rather than cut.
    font.setPointSize(BoardPointSize(FpbxRtStatus->width()));
    painter.setFont(font);
    const TguiShared &shared = TguiShared::Instance();
    for (const SRtBoardItem &item : StatusBoardItems(FpbxRtStatus->width())) {
        switch (item.kind) {
        // Image items index the shared image lists; Image16 is used only for the connection-lost
        // icon.
        case SRtBoardItem::Kind::Image20: shared.img20x20.Draw(painter, item.at.x(), item.at.y(), item.image); break;
        case SRtBoardItem::Kind::Image16: shared.img16x16.Draw(painter, item.at.x(), item.at.y(), item.image); break;
        case SRtBoardItem::Kind::Text:
            painter.setPen(item.colour);
            // Text is drawn on a single line and elided to its box width, so a label that is still
            // too wide at the chosen size ends in an ellipsis instead of running into the next
            // column.
            painter.drawText(item.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             painter.fontMetrics().elidedText(item.text, Qt::ElideRight, item.box.width()));
            break;
        }
    }
}

bool TFrameRemoteUi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FpbxRtStatus && event->type() == QEvent::Paint) {
        PaintBoard();
        // Returning true stops the board's own paint handling once PaintBoard has drawn it.
        return true;
    }
    return TFrameSelectedObject::eventFilter(watched, event);
}

void TFrameRemoteUi::RealTimeCommandClick(int tag)
{
    // Kept until ShowBoard resets it to 0; KeypadOkClick sends nothing while it is 0.
    FrtCmdActive = static_cast<uint8_t>(tag);
    for (QToolButton *button : FCommandButtons)
        button->setEnabled(button->property("tag").toInt() == tag);
    FpbxRtStatus->setVisible(false);
    FpnlKeypad->setVisible(true);
    // Clears any earlier code before the user types.
    FePwd->clear();
    FePwd->setFocus();
}

void TFrameRemoteUi::keypadNumberClick(int digit)
{
    // Clicks past kMaxCodeLength digits are ignored, matching the field's maximum length.
    if (FePwd->text().size() < kMaxCodeLength)
        FePwd->setText(FePwd->text() + QString::number(digit));
    FpnlKeypad->setFocus();
}

void TFrameRemoteUi::ShowBoard()
{
    for (QToolButton *button : FCommandButtons)
        button->setEnabled(true);
    FpbxRtStatus->setVisible(true);
    FpnlKeypad->setVisible(false);
    // Clearing the command and the code returns the frame to the state the constructor leaves it
    // in.
    FrtCmdActive = 0;
    FePwd->clear();
}

void TFrameRemoteUi::btnESCClick()
{
    ShowBoard();
}

void TFrameRemoteUi::KeypadOkClick()
{
    // Returns at once while the workspace is busy, and the keypad stays open with its code.
    if (WorkspaceBusy())
        return;
    // An exception is kept here until the guard's scope has closed. That way ShowBoard runs and
    // the guard is released before the report appears.
    std::exception_ptr failure;
    {
        TBusyGuard busy;
        try {
            halvec::TPollingThread *poller = FlinkedPanel ? FlinkedPanel->RtPollerThread() : nullptr;
            const QByteArray code = FePwd->text().toLatin1();
            // Nothing is sent without a chosen command, a non-empty code and a polling thread that
            // is not dead; the board is shown again in every case.
            if (FrtCmdActive != 0 && !code.isEmpty() && poller && poller->ThreadStatus() != halvec::tsDEAD) {
                TZRMessageManager *mm = FlinkedPanel->MessageMngr();
                const uint8_t command = FrtCmdActive;
                EmmErrorCode error = mmeNONE;
                bool sent = true;
                // Pauses real-time polling and then sends the keypad command with the code. If the
                // pause fails, it throws and the send is skipped.
                auto job = [&]() {
                    if (!poller->SetCommand(halvec::tcPAUSE))
                        throw halvec::EProgramError(QStringLiteral("Unable to pause real time thread"));
                    sent = mm->SendKeypadCommand(command, code, error, true);
                };
                // FInstallation is a QPointer, so a host that has been destroyed reads as null and
                // the job runs on this thread instead.
                if (FInstallation)
                    FInstallation->RunOnLinkWorker(job);
                else
                    job();
                // The error dialog is shown after the job returns, using the error code the job
                // filled in.
                if (!sent)
                    mm->ShowErrorMessageDialog(error, FlinkedPanel, halvec::mtError);
                // Reached only when the job did not throw. It resumes polling whether or not the
                // send succeeded, and ignores SetCommand's result.
                auto resume = [poller]() { (void)poller->SetCommand(halvec::tcRUN); };
                if (FInstallation)
                    FInstallation->RunOnLinkWorker(resume);
                else
                    resume();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        ShowBoard();
    }
    if (failure) {
        try {
            // Rethrowing recovers the typed exception so that ShowExceptionReport can receive it
            // as a std::exception.
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            ShowExceptionReport(error, QStringLiteral("TFrameRemoteUi.KeypadOkClick"), false);
        }
    }
}

} // namespace zrc
