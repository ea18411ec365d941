#pragma once

// The screen saver sheet of the panel details page: the four lines the panel shows on its
// display when idle, each with its effect, with a preview drawn dot by dot from the panel's
// own character set, read from the panel and sent to it on the installation frame's link
// worker.

#include <QString>
#include <QWidget>

#include <array>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace zrc {

class TFramePanelDetails;

// The display preview: 4 lines of 40 cells of 5 x 7 dots.
class TLcdPreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCells = 160;
    static constexpr int kCellsPerLine = 40;
    static constexpr int kWidth = 728;
    static constexpr int kHeight = 120;

    explicit TLcdPreview(QWidget *parent);

    // The 160 characters shown; a change repaints.
    void SetText(const QString &text);
    const QString &Text() const { return FText; }

    // Where dot (column, row) of cell p (1 to 160) lies: its 3 x 3 square's top-left corner.
    static QPoint DotOrigin(int cell, int column, int row);

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FText;
};

class TScreenSaverTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLines = 4;
    static constexpr int kLineLength = 40;

    TScreenSaverTab(TFramePanelDetails *page, QWidget *parent);

    void CaricaLingua();
    // Only for a panel with a screen saver while the sheet can be seen.
    void DataToForm();
    void FormToData();
    void UpdateTransferButtons(bool realTime);

    void btnDownloadWelcomeMsgClick();
    void btnUploadWelcomeMsgClick();

    QLineEdit *eLinea(int i) const { return FeLinea[size_t(i)]; }
    QComboBox *cmbLinea(int i) const { return FcmbLinea[size_t(i)]; }
    TLcdPreview *pbxLcdDisplay() const { return FpbxLcdDisplay; }
    QToolButton *btnDownloadWelcomeMsg() const { return FbtnDownloadWelcomeMsg; }
    QToolButton *btnUploadWelcomeMsg() const { return FbtnUploadWelcomeMsg; }

private:
    bool HasScreenSaver() const;
    void LineChanged(int i);
    void UpdatePreview();
    void FillEffects(QComboBox *combo, int effect);

    TFramePanelDetails *FPage;
    QGroupBox *FgbScreenSaverMessage;
    std::array<QLineEdit *, kLines> FeLinea{};
    std::array<QComboBox *, kLines> FcmbLinea{};
    // The effects the user chose since the sheet last showed the model.
    std::array<bool, kLines> FEffectChosen{};
    TLcdPreview *FpbxLcdDisplay;
    QToolButton *FbtnDownloadWelcomeMsg;
    QToolButton *FbtnUploadWelcomeMsg;
};

} // namespace zrc
