#pragma once

// The small remote panel under the page tree while the selected panel is in real time: a
// board of the panel's live indicators, and the panel's five keypad commands, each sent with
// the user code typed on an on-screen keypad.

#include "ui/frame_selected_object.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>

#include <vector>

class QLineEdit;
class QToolBar;
class QToolButton;
class QPushButton;

namespace zrc {

class TWorkspaceHost;
class TZRPanel;

// One thing drawn on the status board: an image of a shared list at its place, or a text in
// its box.
struct SRtBoardItem
{
    enum class Kind { Image20, Image16, Text };
    Kind kind = Kind::Text;
    int image = -1;
    QPoint at;
    QRect box;
    QString text;
    QColor colour = Qt::black;
};

class TFrameRemoteUi : public TFrameSelectedObject
{
    Q_OBJECT

public:
    static constexpr int kBodyHeight = 200;
    static constexpr int kBoardHeight = 138;
    static constexpr int kMaxCodeLength = 5;

    explicit TFrameRemoteUi(QWidget *parent = nullptr);

    void LinkPanel(TZRPanel *PanelToLink);
    void SetInstallationFrame(TWorkspaceHost *frame);
    TZRPanel *linkedPanel() const { return FlinkedPanel; }

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override {}
    void ComputeVisibility() {}

    // What the board shows for the panel's status now, for a board of that width.
    std::vector<SRtBoardItem> StatusBoardItems(int width) const;
    // The point size the board's labels are written in at that width: 9, or less (down to 6)
    // until every indicator's label of either column fits its place.
    int BoardPointSize(int width) const;

    void RealTimeCommandClick(int tag);
    void keypadNumberClick(int digit);
    void KeypadOkClick();
    void btnESCClick();

    uint8_t rtCmdActive() const { return FrtCmdActive; }
    QWidget *pbxRtStatus() const { return FpbxRtStatus; }
    QWidget *pnlKeypad() const { return FpnlKeypad; }
    QLineEdit *ePwd() const { return FePwd; }
    QToolBar *tbRealTimeActions() const { return FtbRealTimeActions; }
    // The command button of that command code (1..5).
    QToolButton *CommandButton(int tag) const;
    QPushButton *DigitButton(int digit) const;
    QPushButton *btnOK() const { return FbtnOK; }
    QPushButton *btnESC() const { return FbtnESC; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowBoard();
    void PaintBoard();

    TZRPanel *FlinkedPanel = nullptr;
    QPointer<TWorkspaceHost> FInstallation;
    uint8_t FrtCmdActive = 0;
    QWidget *FpbxRtStatus;
    QWidget *FpnlKeypad;
    QLineEdit *FePwd;
    QToolBar *FtbRealTimeActions;
    std::vector<QToolButton *> FCommandButtons;
    std::vector<QPushButton *> FDigitButtons;
    QPushButton *FbtnOK;
    QPushButton *FbtnESC;
};

} // namespace zrc
