#pragma once

// The utilities tests' journey start: the real main window with a new installation made
// through File > New, the utilities page opened from the panel's tree, temporary folders
// offered as the thumb drives, and the modal windows the utilities show answered.

#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "app/main_window.h"
#include "pages/utilities/removable_drives.h"
#include "pages/utilities/usb_drive_selection.h"
#include "pages/utilities/utilities_page.h"

#include "app/app_test_support.h"
#include "app/workspace_test_support.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>

namespace zrc::test {

inline const TZRPanelConfigurationElement *ConfigurationOf(halvec::Epanel_Variant variant)
{
    const TZRPanelConfigurationElement *found = nullptr;
    for (const auto &row : ManagedConfigurations().Items())
        if (row->PanelVariant() == variant)
            found = row.get();
    return found;
}

inline const TZRPanelConfigurationElement *ConfigurationOf(halvec::Epanel_Type type)
{
    for (const auto &row : ManagedConfigurations().Items())
        if (row->PanelType() == type)
            return row.get();
    return nullptr;
}

class UtilitiesFixture : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        SetRemovableDrivesProvider([this] {
            QList<TRemovableDrive> drives;
            for (const auto &drive : FDrives)
                drives.append({drive->path(), QStringLiteral("STICK")});
            return drives;
        });
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->resize(1200, 800);
        FWindow->show();
    }
    void TearDown() override
    {
        FWindow.reset();
        SetRemovableDrivesProvider({});
        CoreFixture::TearDown();
    }

    // A new temporary folder offered as a thumb drive; its root.
    QString AddDrive()
    {
        FDrives.push_back(std::make_unique<QTemporaryDir>());
        return FDrives.back()->path();
    }

    // File > New for a configuration; the frame of the new installation.
    TFrameInstallation *New(const TZRPanelConfigurationElement *row)
    {
        EXPECT_NE(row, nullptr);
        if (!row)
            return nullptr;
        const size_t before = FCore->Installations().size();
        WhenModal([row](QWidget *modal) {
            auto *form = qobject_cast<TfrmNewPanel *>(modal);
            ASSERT_NE(form, nullptr);
            form->cmbPanelChoice()->setCurrentText(halvec::PanelTypeToText(row->PanelType()));
            form->cbModel()->setCurrentIndex(form->cbModel()->findData(static_cast<int>(row->PanelVariant())));
            form->cmbFwChoice()->setCurrentText(row->FirmwareVersion().AsVersionString());
            QTest::mouseClick(form->tbtnOk(), Qt::LeftButton);
        });
        FWindow->NewAction()->trigger();
        if (FCore->Installations().size() != before + 1)
            return nullptr;
        return FWindow->Frame(FWindow->Installations()->currentIndex());
    }

    // Clicks the panel's "Utilities" node.
    static TFrameUtilsPage *OpenUtilities(TFrameInstallation *frame)
    {
        for (QTreeWidgetItemIterator it(frame->tvPanel()); *it; ++it)
            if ((*it)->text(0) == QLatin1String("Utilities")) {
                frame->SelectNode(*it);
                break;
            }
        return qobject_cast<TFrameUtilsPage *>(frame->frameShown());
    }

    // Answers the next drive chooser with the drive of that root (Cancel for an empty root).
    static void WhenDriveChooser(const QString &root)
    {
        WhenModal([root](QWidget *modal) {
            auto *dialog = qobject_cast<TFrmUsbDriveSelection *>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            if (root.isEmpty()) {
                QTest::mouseClick(dialog->tbtnCancel(), Qt::LeftButton);
                return;
            }
            const int index = dialog->cmbTargetUsbDrive()->findData(root);
            ASSERT_GT(index, 0);
            EXPECT_FALSE(dialog->tbtnOk()->isEnabled());
            dialog->cmbTargetUsbDrive()->setCurrentIndex(index);
            QTest::mouseClick(dialog->tbtnOk(), Qt::LeftButton);
        });
    }

    // Answers the next file dialog with the file (Cancel for an empty name).
    static void WhenFileDialog(const QString &fileName)
    {
        WhenModal([fileName](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            if (fileName.isEmpty()) {
                dialog->reject();
                return;
            }
            // The answer goes in as typed, whole, into the file-name box: selecting it in the
            // list depends on the dialog's look-up of the folder, which runs on a thread of its
            // own and may not have finished yet (the answer then came back empty).
            dialog->setDirectory(QFileInfo(fileName).absolutePath());
            auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(typed, nullptr);
            typed->setText(QFileInfo(fileName).absoluteFilePath());
            static_cast<QDialog *>(dialog)->accept();
        });
    }

    // Clicks a check box or radio button on its indicator, as a user does.
    static void ClickBox(QAbstractButton *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // The text of the last box the utilities showed.
    QString LastMessage() const { return FPrompt.Dialogs().empty() ? QString() : FPrompt.Dialogs().back().Text; }

    std::unique_ptr<TfrmMain> FWindow;
    std::vector<std::unique_ptr<QTemporaryDir>> FDrives;
};

} // namespace zrc::test
