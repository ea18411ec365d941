/*
 * The tab lists the linked panel's installer and user accounts and lets the user change one
 * account's access code and presence. FillUsersList builds two group items, installers and users,
 * and stores each account's pointer in its item's data under kAccountRole. Double click and ItemOf
 * find the account again through that pointer. ChangePassword first asks for an installer code on
 * the password keypad, then for the new code and presence, and writes both back only when the new
 * code is well formed. LinkPanel must come before DataToForm; without a panel the list stays empty
 * and the option box is left alone.
 */
#include "pages/panel/users_tab.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"

#include "family/zr_panel_parts.h"

#include "platform/model/model_types.h"
#include "platform/user_prompt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

namespace {

// The item data role that holds the account's pointer as void*; lvPanelUsersDblClick and ItemOf
// read it back.
constexpr int kAccountRole = Qt::UserRole;

// An index into the 48x48 image list. Installers use 60 to 62 and users 57 to 59: the base for
// present and enabled, base+1 for present but not enabled, base+2 for any other presence. For
// example, a user that is not present gets 59.
int PresenceIcon(const TZRPanelUser &account)
{
    const int base = account.Privileges() == EPanelUser_Type::puINSTALLER ? 60 : 57;
    switch (account.presence()) {
    case Epresence_Type::prtPRESENT_AND_ENABLED: return base;
    case Epresence_Type::prtPRESENT_NOT_ENABLED: return base + 1;
    default: return base + 2;
    }
}

// The account's 1-based place among the accounts of its kind; 1 when it is not found.
int PlaceOf(const TZRPanel &panel, const TZRPanelUser *account)
{
    // Only the installer list or only the user list is walked, by the account's kind, and the walk
    // stops at the first null. For example, the third user, found at n = 2, gives 3.
    const bool installer = account->Privileges() == EPanelUser_Type::puINSTALLER;
    for (int n = 0; n < panel.NUM_USERS(); ++n) {
        const TZRPanelUser *other = installer ? panel.Installer(n) : panel.User(n);
        if (!other)
            break;
        if (other == account)
            return n + 1;
    }
    return 1;
}

} // namespace

TUsersTab::TUsersTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("_Users"));
    auto *column = new QVBoxLayout(this);
    FgbPanelUsers = new QGroupBox(this);
    FgbPanelUsers->setObjectName(QStringLiteral("gbPanelUsers"));
    auto *inside = new QVBoxLayout(FgbPanelUsers);
    FlvPanelUsers = new QTreeWidget(FgbPanelUsers);
    FlvPanelUsers->setObjectName(QStringLiteral("lvPanelUsers"));
    FlvPanelUsers->setHeaderHidden(true);
    FlvPanelUsers->setIconSize(QSize(48, 48));
    FlvPanelUsers->setRootIsDecorated(false);
    FlvPanelUsers->setItemsExpandable(false);
    // The clicked item is ignored; lvPanelUsersDblClick works from the current item.
    connect(FlvPanelUsers, &QTreeWidget::itemDoubleClicked, this, [this]() { lvPanelUsersDblClick(); });
    inside->addWidget(FlvPanelUsers);
    column->addWidget(FgbPanelUsers, 1);
    FchkLockInstallerPassword = new QCheckBox(this);
    FchkLockInstallerPassword->setObjectName(QStringLiteral("chkLockInstallerPassword"));
    column->addWidget(FchkLockInstallerPassword);
}

void TUsersTab::CaricaLingua()
{
    FgbPanelUsers->setTitle(CaricaStringa("Panel Users and Installers"));
    FchkLockInstallerPassword->setText(CaricaStringa("Lock Installers password"));
}

void TUsersTab::DataToForm()
{
    FillUsersList();
    // Without a panel or its options, the box keeps whatever state it had.
    if (FPanel && FPanel->Options())
        FchkLockInstallerPassword->setChecked(FPanel->Options()->LockInstallerPwd);
}

void TUsersTab::FormToData()
{
    if (FPanel && FPanel->Options())
        FPanel->Options()->LockInstallerPwd = FchkLockInstallerPassword->isChecked();
}

QString TUsersTab::AccountLabel(const TZRPanelUser *account) const
{
    const QString kind = account->Privileges() == EPanelUser_Type::puINSTALLER ? CaricaStringa("Installer")
                                                                               : CaricaStringa("User");
    // Without a linked panel every account is numbered 1.
    return kind + QLatin1Char(' ') + QString::number(FPanel ? PlaceOf(*FPanel, account) : 1);
}

void TUsersTab::FillUsersList()
{
    // clear deletes every old item, so any item ItemOf returned earlier is gone after this.
    FlvPanelUsers->clear();
    if (!FPanel)
        return;
    // Installers are created first, so they are top-level item 0 and users item 1.
    auto *installers = new QTreeWidgetItem(FlvPanelUsers, {CaricaStringa("Panel Installers")});
    auto *users = new QTreeWidgetItem(FlvPanelUsers, {CaricaStringa("Panel Users")});
    for (QTreeWidgetItem *group : {installers, users}) {
        // Group headers are enabled but not selectable, so a double click on one fails the
        // isSelected test.
        group->setFlags(Qt::ItemIsEnabled);
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
    }
    const TImageList &icons = TguiShared::Instance().img48x48;
    for (int i = 0; i < FPanel->NUM_USERS(); ++i) {
        // Raw entries that are not a TZRPanelUser get no item.
        auto *account = dynamic_cast<TZRPanelUser *>(FPanel->GetRawUser(i));
        if (!account)
            continue;
        QTreeWidgetItem *group = account->Privileges() == EPanelUser_Type::puINSTALLER ? installers : users;
        auto *item = new QTreeWidgetItem(group, {AccountLabel(account)});
        item->setIcon(0, icons.Icon(PresenceIcon(*account)));
        // The item holds a plain pointer into the panel's accounts; it does not own the account.
        item->setData(0, kAccountRole, QVariant::fromValue(static_cast<void *>(account)));
    }
    // Sorting is by the caption text, compared as strings.
    installers->sortChildren(0, Qt::AscendingOrder);
    users->sortChildren(0, Qt::AscendingOrder);
    FlvPanelUsers->expandAll();
}

QTreeWidgetItem *TUsersTab::ItemOf(const TZRPanelUser *account) const
{
    for (int g = 0; g < FlvPanelUsers->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = FlvPanelUsers->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c)
            if (group->child(c)->data(0, kAccountRole).value<void *>() == account)
                return group->child(c);
    }
    return nullptr;
}

void TUsersTab::lvPanelUsersDblClick()
{
    QTreeWidgetItem *item = FlvPanelUsers->currentItem();
    // A group header never counts as selected, and it carries no account data, so both checks keep
    // headers out.
    if (!item || !item->isSelected())
        return;
    auto *account = static_cast<TZRPanelUser *>(item->data(0, kAccountRole).value<void *>());
    if (!account)
        return;
    ChangePassword(account);
    // The list is rebuilt even when the change was cancelled or refused, so icon and caption
    // follow the account's current presence.
    FillUsersList();
}

void TUsersTab::ChangePassword(TZRPanelUser *account)
{
    if (!FPanel || !account)
        return;
    // Installer 0 is the main installer, whose code opens any account; it may be null, and then
    // only a second installer's own code can pass.
    const TZRPanelUser *mainInstaller = FPanel->Installer(0);
    const bool installer = account->Privileges() == EPanelUser_Type::puINSTALLER;
    // The main installer is the always-present installer; every other installer is treated as the
    // second.
    const bool isMainInstaller = installer && account->AlwaysPresent();
    const bool isSecondInstaller = installer && !account->AlwaysPresent();

    TPasswordKeypadRequest proof;
    proof.Caption = isMainInstaller     ? CaricaStringa("Type Old Password")
                    : isSecondInstaller ? CaricaStringa("Type Installer Password")
                                        : CaricaStringa("Type Installer 1 Password");
    proof.PasswordLength = 5;
    proof.PasswordChar = QLatin1Char('*');
    proof.EscapeLabel = CaricaStringa("Press ESC Key to abort");
    IUserPrompt *prompt = UserPrompt();
    if (!prompt || prompt->PasswordKeypad(proof) != mrOk)
        return;
    const QString typed = proof.PasswordValue;
    // The main installer's code opens any account. A second installer's own code opens only that
    // installer. For example, for a user only the main installer's code is accepted.
    bool allowed = mainInstaller && typed == mainInstaller->AccessCode();
    if (isSecondInstaller && typed == account->AccessCode())
        allowed = true;
    if (!allowed) {
        TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"), CaricaStringa("Wrong Installer Password") + "!",
                             mbOK, mbOK, AppLanguage());
        return;
    }

    const QString label = AccountLabel(account);
    TPasswordKeypadRequest change;
    change.Caption = CaricaStringa("Change Password for") + QLatin1Char(' ') + label;
    change.EscapeLabel = CaricaStringa("Press ESC Key to abort");
    change.PasswordLength = 5;
    change.PasswordChar = QLatin1Char('*');
    // A code the program does not know is not offered: the factory code of such an account
    // may not be the one the panel holds.
    change.PasswordValue = account->AccessCodeKnown() ? account->AccessCode() : QString();
    change.ComboVisible = true;
    // The main installer and User(0) get only "Enabled"; every other account gets three choices:
    // Not Present, Disabled, Enabled.
    const bool onlyEnabled = isMainInstaller || (!installer && account == FPanel->User(0));
    if (!onlyEnabled) {
        change.ComboItems.append({CaricaStringa("Not Present"), static_cast<int>(Epresence_Type::prtNOT_PRESENT)});
        change.ComboItems.append(
            {CaricaStringa("Disabled"), static_cast<int>(Epresence_Type::prtPRESENT_NOT_ENABLED)});
    }
    change.ComboItems.append({CaricaStringa("Enabled"), static_cast<int>(Epresence_Type::prtPRESENT_AND_ENABLED)});
    // The index starts at 0 and moves to the item whose value equals the account's current
    // presence; if none matches, it stays at the first item.
    change.SelectedComboIndex = 0;
    for (int i = 0; i < change.ComboItems.size(); ++i)
        if (change.ComboItems.at(i).Object.toInt() == static_cast<int>(account->presence()))
            change.SelectedComboIndex = i;
    // The first digit is the account's own: 0 the main installer, 9 the second, the user's
    // number for a user.
    const int firstDigit = isMainInstaller ? 0 : isSecondInstaller ? 9 : PlaceOf(*FPanel, account);
    // The escaped digit is fixed and the four 9s are digit places, with '_' as the blank. For
    // example, user 3 gives the mask "\39999;_".
    change.PasswordMask = QStringLiteral("\\%1").arg(firstDigit) + QStringLiteral("9999;_");
    // A known code whose first digit differs from the mask's is dropped, so the keypad starts
    // empty.
    if (!change.PasswordValue.isEmpty() && change.PasswordValue.at(0) != QChar(u'0' + firstDigit))
        change.PasswordValue.clear();
    if (prompt->PasswordKeypad(change) != mrOk)
        return;
    const QString code = change.PasswordValue;
    // The keypad's value is checked again: exactly five characters, all digits, the first one the
    // account's own. Otherwise nothing changes and no message is shown.
    const bool wellFormed = code.size() == 5 && code.at(0) == QChar(u'0' + firstDigit) &&
                            std::all_of(code.begin(), code.end(), [](QChar c) { return c.isDigit(); });
    if (!wellFormed)
        return;
    account->SetAccessCode(code);
    // Presence is written only when the selected index lies inside the combo's items.
    if (change.SelectedComboIndex >= 0 && change.SelectedComboIndex < change.ComboItems.size())
        account->SetPresence(static_cast<Epresence_Type>(change.ComboItems.at(change.SelectedComboIndex).Object.toInt()));
    // Only the account's caption is shown, never the code.
    TranslatedMessageDlg(mtInformation, CaricaStringa("Information"),
                         label + QStringLiteral(":") + QStringLiteral("\r\n") +
                             CaricaStringa("Password Changed Correctly"),
                         mbOK, mbOK, AppLanguage());
}

} // namespace zrc
