/*
 * A dialog that picks a country and cannot be left until a country with a positive code is chosen.
 * The list is filled from CreateCountryList, and each row keeps its code in Qt::UserRole. A
 * selection change copies that code into FCountryCode, and OK is enabled only while the code is
 * above zero. Submit sets FCountryChosen before accept(), and closeEvent, reject and the Esc
 * handler all test that flag, so they refuse every other way out until then.
 */
#include "app/country_dialog.h"

#include "ui/app_text.h"
#include "ui/app_icons.h"

#include "platform/countries.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zrc {

TFrmCountryCode::TFrmCountryCode(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmCountryCode"));
    setWindowTitle(CaricaStringa("Country Setup"));
    resize(360, 480);

    FpnlTitle = new QLabel(CaricaStringa("SELECT INSTALLATIONS COUNTRY"), this);
    FpnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    FpnlTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = FpnlTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    FpnlTitle->setFont(titleFont);
    FpnlTitle->setMinimumHeight(40);

    FlvCountries = new QTreeWidget(this);
    FlvCountries->setObjectName(QStringLiteral("lvCountries"));
    FlvCountries->setColumnCount(1);
    FlvCountries->setHeaderLabels({CaricaStringa("Country")});
    FlvCountries->setRootIsDecorated(false);
    FlvCountries->setSelectionBehavior(QAbstractItemView::SelectRows);
    FlvCountries->setSelectionMode(QAbstractItemView::SingleSelection);
    FlvCountries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlvCountries->header()->setStretchLastSection(true);
    for (const halvec::TCountryItem &country : halvec::CreateCountryList()) {
        auto *item = new QTreeWidgetItem(FlvCountries, {country.Name});
        // The code travels as item data, so sorting or renaming rows never changes which code a
        // row gives.
        item->setData(0, Qt::UserRole, country.Code);
    }

    auto *tbSubmit = new QToolBar(this);
    tbSubmit->setObjectName(QStringLiteral("tbSubmit"));
    tbSubmit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FtbtnOk = new QToolButton(tbSubmit);
    FtbtnOk->setObjectName(QStringLiteral("tbtnOk"));
    FtbtnOk->setText(CaricaStringa("OK"));
    FtbtnOk->setIcon(ThemeIcon(QStringLiteral("dialog-ok")));
    FtbtnOk->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *spacer = new QWidget(tbSubmit);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbSubmit->addWidget(spacer);
    tbSubmit->addWidget(FtbtnOk);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FpnlTitle);
    layout->addWidget(FlvCountries, 1);
    layout->addWidget(tbSubmit);

    connect(FlvCountries, &QTreeWidget::itemSelectionChanged, this, &TFrmCountryCode::SelectionChanged);
    // Activating a row, by double click or Enter, submits only under the same rule as the OK
    // button.
    connect(FlvCountries, &QTreeWidget::itemActivated, this, [this]() {
        if (FtbtnOk->isEnabled())
            Submit();
    });
    connect(FtbtnOk, &QToolButton::clicked, this, &TFrmCountryCode::Submit);
    // OK starts disabled, because FCountryCode starts at 0.
    UpdateOkButton();
}

void TFrmCountryCode::SelectionChanged()
{
    const QList<QTreeWidgetItem *> selected = FlvCountries->selectedItems();
    // An empty selection sets the code back to 0, which disables OK again.
    FCountryCode = selected.isEmpty() ? 0 : selected.first()->data(0, Qt::UserRole).toInt();
    UpdateOkButton();
}

void TFrmCountryCode::UpdateOkButton()
{
    FtbtnOk->setEnabled(FCountryCode > 0);
}

void TFrmCountryCode::Submit()
{
    // Also guards activation and clicks that arrive while no positive code is selected.
    if (FCountryCode <= 0)
        return;
    // Set before accept(), so CountryChosen() is already true when the dialog finishes and
    // closeEvent lets the close through.
    FCountryChosen = true;
    accept();
}

void TFrmCountryCode::closeEvent(QCloseEvent *event)
{
    if (FCountryChosen)
        event->accept();
    else
        event->ignore();
}

void TFrmCountryCode::keyPressEvent(QKeyEvent *event)
{
    // Esc must not leave the dialog without a country.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmCountryCode::reject()
{
    // QDialog::reject runs only after a choice; before that, a reject from any source, such as Esc
    // handled by the base class or a close request, is dropped.
    if (FCountryChosen)
        QDialog::reject();
}

} // namespace zrc
