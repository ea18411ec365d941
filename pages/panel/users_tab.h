#pragma once

// The general options page's tab of the panel's installer and user accounts: the list of the
// accounts with their presence, the change of an account's access code and presence once an
// installer code is proven, and the lock of the installer codes. A code is shown (as the
// keypad's starting value) only when the program knows it, never the factory code of an
// account whose real code it has not read or been told, and no code is ever written into a
// message.

#include "family/zr_panel.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace zrc {

class TUsersTab : public QWidget
{
    Q_OBJECT

public:
    explicit TUsersTab(QWidget *parent = nullptr);

    void LinkPanel(TZRPanel *panel) { FPanel = panel; }
    void CaricaLingua();
    void DataToForm();
    void FormToData();

    void FillUsersList();
    // The double click on the list: the selected account's change, then the list again.
    void lvPanelUsersDblClick();
    void ChangePassword(TZRPanelUser *account);

    // The caption of the account's item ("User 3", "Installer 1").
    QString AccountLabel(const TZRPanelUser *account) const;

    QTreeWidget *lvPanelUsers() const { return FlvPanelUsers; }
    QCheckBox *chkLockInstallerPassword() const { return FchkLockInstallerPassword; }
    // The item of the account; null when it is not listed.
    QTreeWidgetItem *ItemOf(const TZRPanelUser *account) const;

private:
    TZRPanel *FPanel = nullptr;
    QGroupBox *FgbPanelUsers;
    QTreeWidget *FlvPanelUsers;
    QCheckBox *FchkLockInstallerPassword;
};

} // namespace zrc
