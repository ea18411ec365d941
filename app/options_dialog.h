#pragma once

// Tools > Settings: how long tool tips stay on screen, how to get access to serial ports,
// and the association of installation files (*.zri) with the program.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace halvec {
class TApplicationConfiguration;
}

namespace zrc {

class TFormSwOptions : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 432;
    static constexpr int kHeight = 455;

    // The configuration receives the tool-tip time on OK; iconFile is the picture the file
    // association gives installation files.
    TFormSwOptions(halvec::TApplicationConfiguration &config, QWidget *parent = nullptr);

    void CaricaLingua();
    void DataToForm();
    // OK: applies the tool-tip time and closes.
    void Submit();
    // Asks, then associates *.zri files with the program; tells how it went.
    void DoAssociation();

    QSpinBox *TooltipDuration() const { return FseTooltipDuration; }
    QPushButton *AssociateButton() const { return FbtnAssociateZriExtension; }
    QToolButton *OkButton() const { return FtbtnOk; }
    QLabel *SerialAccessLabel() const { return FlblSerialAccess; }
    QTabWidget *Pages() const { return FpcTabPages; }

    // Whether the user belongs to the group that may open serial devices, and its name.
    static bool UserInDialoutGroup();
    static QString InstallationFileIconPath(const halvec::TApplicationConfiguration &config);

private:
    halvec::TApplicationConfiguration &FConfig;
    QTabWidget *FpcTabPages;
    QGroupBox *FgbTooltips;
    QLabel *FlblToolTipsDuration;
    QSpinBox *FseTooltipDuration;
    QGroupBox *FgbSerialAccess;
    QLabel *FlblSerialAccess;
    QLabel *FlblSerialAccessState;
    QGroupBox *FgbFileAssociation;
    QLabel *FlblAssociateFileExtension;
    QPushButton *FbtnAssociateZriExtension;
    QToolButton *FtbtnOk;
};

} // namespace zrc
