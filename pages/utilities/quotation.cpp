/*
 * Runs the quotation page: a frame with three tabs (header fields, the list of quoted items with
 * an optional price-list picker and an entry editor, and a report preview) and a manager that the
 * frame creates only for installations whose master panel is a ZR652, ZR674 or ZR687. The manager
 * keeps the header and the list in the installation's TZRQuotationFormData. It copies the header
 * widgets into that data before every change, then rebuilds the content tree from the data. Tree
 * rows find their line through kLineRole and their product through the hidden ccInfo column.
 * Selection handlers set Fmultiple and FnotExistingInProductList, which ComputeEnablings reads.
 * The preview and the saved files come from one TPreparedReport, built from a template page and
 * fed by ReportVariable and RecordField.
 */
#include "pages/utilities/quotation.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "pages/utilities/utility_common.h"

#include "family/application_core.h"
#include "platform/language_mngr.h"
#include "family/quotation_form_data.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

namespace {

// Column indices of the content tree. ccInfo is hidden and holds, as text, the row's position
// within its line's list of mapped products ("0" for a line with no product).
enum TContentColumn { ccCode, ccDescription, ccQuantity, ccNotes, ccInfo };

// Creates a named tool button, takes its icon from the shared 32x32 image list at the given index,
// and adds it to the bar, which becomes its parent.
QToolButton *ToolButton(QToolBar *bar, const char *name, int image)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(TguiShared::Instance().img32x32.Icon(image));
    bar->addWidget(button);
    return button;
}

// Creates an empty named label. Its text is set later by the manager's CaricaLingua, so it follows
// the current language.
QLabel *Label(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A maxLength of 0 or less leaves the memo unlimited. A positive value installs the truncating
// handler below, because QPlainTextEdit has no length limit of its own.
QPlainTextEdit *Memo(QWidget *parent, const char *name, int maxLength)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        LimitPlainTextLength(memo, maxLength);
    return memo;
}

// QLineEdit enforces maxLength itself, on both typed and pasted text.
QLineEdit *Edit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// Adds a top-level header item that is enabled but not selectable. Handlers use parent() to tell
// product rows apart from these headers. Column 0 spans the whole row only when there is no
// subtitle, so a price-list group keeps its cat2 text visible in column 1.
QTreeWidgetItem *Group(QTreeWidget *list, const QString &header, const QString &subtitle, bool expanded)
{
    auto *group = new QTreeWidgetItem(list);
    group->setText(0, header);
    group->setText(1, subtitle);
    QFont font = group->font(0);
    font.setBold(true);
    group->setFont(0, font);
    group->setForeground(1, QBrush(Qt::gray));
    group->setFlags(Qt::ItemIsEnabled);
    group->setFirstColumnSpanned(subtitle.isEmpty());
    group->setExpanded(expanded);
    return group;
}

// True only when the installation is a TZRInstallation that has a master panel of one of the three
// listed types. A null installation, any other installation class, or a missing master gives
// false, so the frame gets no manager.
bool IsServed(const TInstallation *installation)
{
    const auto *zr = dynamic_cast<const TZRInstallation *>(installation);
    const TZRPanel *master = zr ? zr->GetPanel(EpanelNet_Type::pntMASTER) : nullptr;
    if (!master)
        return false;
    const Epanel_Type type = master->PanelType();
    return type == Epanel_Type::ptZR652 || type == Epanel_Type::ptZR674 || type == Epanel_Type::ptZR687;
}

} // namespace

// On each text change the text is cut to maxLength characters. For example, 200 characters pasted
// into a 150-limit memo keep the first 150. The memo is also the context object, so the connection
// ends when the memo is destroyed.
void LimitPlainTextLength(QPlainTextEdit *memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        // Blocks the memo's signals while it writes the shortened text, so the write does not
        // raise textChanged again and re-enter this handler.
        const QSignalBlocker blocker(memo);
        memo->setPlainText(text.left(maxLength));
        // setPlainText resets the cursor, so it is moved to the end, where the user was typing.
        QTextCursor cursor = memo->textCursor();
        cursor.movePosition(QTextCursor::End);
        memo->setTextCursor(cursor);
    });
}

// ---------------------------------------------------------------------------------------------

TFrameQuotation::TFrameQuotation(QWidget *parent) : TFramePageSimple(parent)
{
    // Tabs are added with empty titles; CaricaLingua names them by index as 0 Setup, 1 Content and
    // 2 Preview. TabChanged relies on index 2 being the preview.
    setObjectName(QStringLiteral("FrameQuotation"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    FpcQuotation = new QTabWidget(Body());
    FpcQuotation->setObjectName(QStringLiteral("pcQuotation"));
    layout->addWidget(FpcQuotation);

    // Setup.
    auto *setup = new QWidget(FpcQuotation);
    setup->setObjectName(QStringLiteral("tsQuotHeader"));
    auto *grid = new QGridLayout(setup);
    FlblFrom = Label(setup, "lblFrom");
    FlblTo = Label(setup, "lblTo");
    FlblToAttnOf = Label(setup, "lblToAttnOf");
    FlblDateNeeded = Label(setup, "lblDateNeeded");
    FlblNotes = Label(setup, "lblNotes");
    // Limits: 150 characters for each address memo, 50 for each single-line field, 200 for the
    // notes.
    FmmoFrom = Memo(setup, "mmoFrom", 150);
    FmmoTo = Memo(setup, "mmoTo", 150);
    FeToAttnOf = Edit(setup, "eToAttnOf", 50);
    FeDateNeeded = Edit(setup, "eDateNeeded", 50);
    FmmoNotes = Memo(setup, "mmoNotes", 200);
    // Labels sit in rows 0, 2 and 4 with their fields below them. Only rows 1 and 5 stretch, so
    // the memos take the spare height.
    grid->addWidget(FlblFrom, 0, 0);
    grid->addWidget(FlblTo, 0, 1);
    grid->addWidget(FmmoFrom, 1, 0);
    grid->addWidget(FmmoTo, 1, 1);
    grid->addWidget(FlblToAttnOf, 2, 0);
    grid->addWidget(FlblDateNeeded, 2, 1);
    grid->addWidget(FeToAttnOf, 3, 0);
    grid->addWidget(FeDateNeeded, 3, 1);
    grid->addWidget(FlblNotes, 4, 0, 1, 2);
    grid->addWidget(FmmoNotes, 5, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(5, 1);
    FpcQuotation->addTab(setup, QString());

    // Content.
    auto *content = new QWidget(FpcQuotation);
    content->setObjectName(QStringLiteral("tsQuotContent"));
    auto *contentLayout = new QVBoxLayout(content);
    FtbQuotationContent = new QToolBar(content);
    FtbQuotationContent->setObjectName(QStringLiteral("tbQuotationContent"));
    FtbQuotationContent->setIconSize(QSize(32, 32));
    FtbtnGenerate = ToolButton(FtbQuotationContent, "tbtnGenerate", 54);
    FtbtnClearContent = ToolButton(FtbQuotationContent, "tbtnClearContent", 25);
    FtbtnAddExtra = ToolButton(FtbQuotationContent, "tbtnAddExtra", 21);
    // The checked state of Add Extra is the page's mode switch. When it is checked,
    // ComputeEnablings shows the price list, disables the content tree and offers only "+" in the
    // editor.
    FtbtnAddExtra->setCheckable(true);
    contentLayout->addWidget(FtbQuotationContent);
    FpnlQuotWarnings = new QWidget(content);
    FpnlQuotWarnings->setObjectName(QStringLiteral("pnlQuotWarnings"));
    auto *warnings = new QHBoxLayout(FpnlQuotWarnings);
    warnings->setContentsMargins(2, 0, 2, 0);
    // A fixed-size label used as an icon holder. ComputeEnablings sets or clears its pixmap to
    // match the multiple-mapping warning.
    FpbxMultipleWrn = Label(FpnlQuotWarnings, "pbxMultipleWrn");
    FpbxMultipleWrn->setFixedSize(20, 20);
    FlblTitle = Label(FpnlQuotWarnings, "lblTitle");
    warnings->addWidget(FpbxMultipleWrn);
    warnings->addWidget(FlblTitle, 1);
    contentLayout->addWidget(FpnlQuotWarnings);
    Fspl1 = new QSplitter(Qt::Horizontal, content);
    Fspl1->setObjectName(QStringLiteral("spl1"));
    FlvQuotationContent = new QTreeWidget(Fspl1);
    FlvQuotationContent->setObjectName(QStringLiteral("lvQuotationContent"));
    // Five columns that match TContentColumn. CaricaLingua hides ccInfo.
    FlvQuotationContent->setColumnCount(5);
    FlvQuotationContent->setRootIsDecorated(true);
    FlvQuotationContent->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are never edited in place. Changes go through the entry editor panel and Apply.
    FlvQuotationContent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlvListino = new QTreeWidget(Fspl1);
    FlvListino->setObjectName(QStringLiteral("lvListino"));
    FlvListino->setColumnCount(2);
    FlvListino->setSelectionBehavior(QAbstractItemView::SelectRows);
    FlvListino->setEditTriggers(QAbstractItemView::NoEditTriggers);
    contentLayout->addWidget(Fspl1, 1);
    FpnlQuotEntryEditor = new QWidget(content);
    FpnlQuotEntryEditor->setObjectName(QStringLiteral("pnlQuotEntryEditor"));
    auto *editor = new QGridLayout(FpnlQuotEntryEditor);
    FlblEntryCodeLabel = Label(FpnlQuotEntryEditor, "lblEntryCodeLabel");
    FlblEntryCode = Label(FpnlQuotEntryEditor, "lblEntryCode");
    FlblEntryDescription = Label(FpnlQuotEntryEditor, "lblEntryDescription");
    FmmoDescription = Memo(FpnlQuotEntryEditor, "mmoDescription", 0);
    FmmoDescription->setReadOnly(true);
    FmmoDescription->setMaximumHeight(48);
    FlblEntryQuantity = Label(FpnlQuotEntryEditor, "lblEntryQuantity");
    // With at most 3 characters and the digits-only validator, the quantity ranges from 0 to 999.
    // The validator also accepts an empty field; toInt then fails, so AddToQuotation stores 0 and
    // Apply keeps the old quantity.
    FeEntryQuantity = Edit(FpnlQuotEntryEditor, "eEntryQuantity", 3);
    FeEntryQuantity->setAlignment(Qt::AlignCenter);
    FeEntryQuantity->setFixedWidth(60);
    FeEntryQuantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), FeEntryQuantity));
    FlblEntryNotes = Label(FpnlQuotEntryEditor, "lblEntryNotes");
    FmmoEntryNotes = Memo(FpnlQuotEntryEditor, "mmoEntryNotes", 0);
    FmmoEntryNotes->setMaximumHeight(48);
    FbtnApply = new QPushButton(FpnlQuotEntryEditor);
    FbtnApply->setObjectName(QStringLiteral("btnApply"));
    FbtnDelSelected = new QPushButton(FpnlQuotEntryEditor);
    FbtnDelSelected->setObjectName(QStringLiteral("btnDelSelected"));
    FbtnAddToQuotation = new QPushButton(FpnlQuotEntryEditor);
    FbtnAddToQuotation->setObjectName(QStringLiteral("btnAddToQuotation"));
    // The "+" caption is fixed; CaricaLingua does not translate it.
    FbtnAddToQuotation->setText(QStringLiteral("+"));
    editor->addWidget(FlblEntryCodeLabel, 0, 0);
    editor->addWidget(FlblEntryCode, 0, 1);
    editor->addWidget(FlblEntryQuantity, 0, 2);
    editor->addWidget(FeEntryQuantity, 0, 3);
    editor->addWidget(FlblEntryDescription, 1, 0);
    editor->addWidget(FmmoDescription, 1, 1, 1, 3);
    editor->addWidget(FlblEntryNotes, 2, 0);
    editor->addWidget(FmmoEntryNotes, 2, 1, 1, 3);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(FbtnDelSelected);
    buttons->addWidget(FbtnApply);
    buttons->addWidget(FbtnAddToQuotation);
    editor->addLayout(buttons, 3, 0, 1, 4);
    editor->setColumnStretch(1, 1);
    contentLayout->addWidget(FpnlQuotEntryEditor);
    FpcQuotation->addTab(content, QString());

    // Preview.
    auto *preview = new QWidget(FpcQuotation);
    preview->setObjectName(QStringLiteral("tsQuotPreview"));
    auto *previewLayout = new QVBoxLayout(preview);
    auto *bar = new QToolBar(preview);
    bar->setIconSize(QSize(32, 32));
    FtbtnPrintQuotation = ToolButton(bar, "tbtnPrintQuotation", 59);
    previewLayout->addWidget(bar);
    FpreviewQuotationForm = new TReportPreview(preview);
    FpreviewQuotationForm->setObjectName(QStringLiteral("previewQuotationForm"));
    FpreviewQuotationForm->SetThumbnailsVisible(true);
    previewLayout->addWidget(FpreviewQuotationForm, 1);
    FpcQuotation->addTab(preview, QString());
}

// Destroying FTheManager runs the manager's destructor, which disconnects its handlers.
TFrameQuotation::~TFrameQuotation() = default;

// The base class links first. A manager is created at most once, and only for a served
// installation. A later link never removes or replaces it. Without a manager, every page method
// below does nothing.
void TFrameQuotation::LinkInstallation(TInstallation *InstTolink)
{
    TFramePageSimple::LinkInstallation(InstTolink);
    if (!FTheManager && IsServed(InstTolink)) {
        FTheManager = std::make_unique<TFrameQuotationManagerZR652>(this);
        FTheManager->AttachHandlers();
    }
}

void TFrameQuotation::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameQuotation::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameQuotation::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameQuotation::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

// ---------------------------------------------------------------------------------------------

TFrameQuotationManagerZR652::TFrameQuotationManagerZR652(TFrameQuotation *frame)
    : TGuiManager<TFrameQuotation>(frame, "TFrameQuotationManagerZR652")
{
}

// Disconnects everything so no handler can reach this manager after it is destroyed, even while
// the frame lives on.
TFrameQuotationManagerZR652::~TFrameQuotationManagerZR652()
{
    DetachHandlers();
}

// The quotation data belongs to the linked installation. The result is null when nothing is linked
// or the installation is not a TZRInstallation, and every caller checks for that.
TZRQuotationFormData *TFrameQuotationManagerZR652::Data() const
{
    auto *installation = dynamic_cast<TZRInstallation *>(TheGui()->linkedInstallation());
    return installation ? &installation->QuotationFormData() : nullptr;
}

// Each handler is wrapped by GuardedHandler under this manager's name. The frame is the context
// object, so the connections also end with the frame. They are kept in FConnections for
// DetachHandlers.
void TFrameQuotationManagerZR652::AttachHandlers()
{
    TFrameQuotation *f = TheGui();
    const auto guarded = [](auto action) { return GuardedHandler(QStringLiteral("TFrameQuotationManagerZR652"), action); };
    FConnections << QObject::connect(f->tbtnGenerate(), &QToolButton::clicked, f, guarded([this] { Generate(); }));
    FConnections << QObject::connect(f->tbtnClearContent(), &QToolButton::clicked, f, guarded([this] { ClearContent(); }));
    FConnections << QObject::connect(f->tbtnAddExtra(), &QToolButton::clicked, f, guarded([this] { AddExtraToggled(); }));
    FConnections << QObject::connect(f->btnAddToQuotation(), &QPushButton::clicked, f, guarded([this] { AddToQuotation(); }));
    FConnections << QObject::connect(f->btnApply(), &QPushButton::clicked, f, guarded([this] { Apply(); }));
    FConnections << QObject::connect(f->btnDelSelected(), &QPushButton::clicked, f, guarded([this] { RemoveSelected(); }));
    FConnections << QObject::connect(f->tbtnPrintQuotation(), &QToolButton::clicked, f,
                                     guarded([this] { SaveQuotationForm(); }));
    FConnections << QObject::connect(f->pcQuotation(), &QTabWidget::currentChanged, f,
                                     guarded([this](int index) { TabChanged(index); }));
    FConnections << QObject::connect(f->lvListino(), &QTreeWidget::itemSelectionChanged, f,
                                     guarded([this] { PriceListSelected(); }));
    FConnections << QObject::connect(f->lvQuotationContent(), &QTreeWidget::itemSelectionChanged, f,
                                     guarded([this] { ContentSelected(); }));
}

// Clearing the list after disconnecting means a later call, such as the one in the destructor, has
// nothing left to undo.
void TFrameQuotationManagerZR652::DetachHandlers()
{
    for (const QMetaObject::Connection &c : FConnections)
        QObject::disconnect(c);
    FConnections.clear();
}

// Names the tabs by their index and sets the column titles and widths in pixels. The same
// translated column titles label the entry editor's fields, so the editor and the tree always
// agree.
void TFrameQuotationManagerZR652::CaricaLingua()
{
    TFrameQuotation *f = TheGui();
    f->pcQuotation()->setTabText(0, CaricaStringa("Setup"));
    f->pcQuotation()->setTabText(1, CaricaStringa("Content"));
    f->pcQuotation()->setTabText(2, CaricaStringa("Preview"));
    f->lblFrom()->setText(CaricaStringa("From") + QLatin1Char(':'));
    f->lblTo()->setText(CaricaStringa("To") + QLatin1Char(':'));
    f->lblNotes()->setText(CaricaStringa("Notes") + QLatin1Char(':'));
    f->lblToAttnOf()->setText(CaricaStringa("To the attention of") + QLatin1Char(':'));
    f->lblDateNeeded()->setText(CaricaStringa("Needed before") + QLatin1Char(':'));
    const QStringList columns{CaricaStringa("Code"), CaricaStringa("Description"), CaricaStringa("Quantity"),
                              CaricaStringa("Notes"), CaricaStringa("Info")};
    f->lvQuotationContent()->setHeaderLabels(columns);
    f->lvQuotationContent()->setColumnWidth(ccCode, 160);
    f->lvQuotationContent()->setColumnWidth(ccDescription, 260);
    f->lvQuotationContent()->setColumnWidth(ccQuantity, 60);
    f->lvQuotationContent()->setColumnWidth(ccNotes, 100);
    // ccInfo only stores the product position for the handlers, so it is never shown.
    f->lvQuotationContent()->setColumnHidden(ccInfo, true);
    f->lvListino()->setHeaderLabels({CaricaStringa("Code"), CaricaStringa("Description")});
    f->lvListino()->setColumnWidth(0, 150);
    f->lblEntryCodeLabel()->setText(columns[0]);
    f->lblEntryDescription()->setText(columns[1]);
    f->lblEntryQuantity()->setText(columns[2]);
    f->lblEntryNotes()->setText(columns[3]);
    f->btnDelSelected()->setText(CaricaStringa("Remove"));
    f->btnApply()->setText(CaricaStringa("Apply"));
    const int info = img16::kHintInfo;
    f->tbtnGenerate()->setToolTip(BalloonHintText(
        CaricaStringa("Generate"), CaricaStringa("Produces the list of items needed for the configuration"), info));
    f->tbtnClearContent()->setToolTip(BalloonHintText(CaricaStringa("Clear"), CaricaStringa("Clears the list"), info));
    f->tbtnAddExtra()->setToolTip(BalloonHintText(
        CaricaStringa("Add Extra"), CaricaStringa("Add extra items not present in the configuration"), info));
    f->tbtnPrintQuotation()->setToolTip(BalloonHintText(
        CaricaStringa("Print Quotation Form"), CaricaStringa("Print to PDF file the quotation form"), info));
}

// Reloads the texts and hides the top panel, the editor and the price list. It then returns to the
// Setup tab with the tab widget's signals blocked, so this switch does not call TabChanged and its
// FormToData or preview build.
void TFrameQuotationManagerZR652::ComputeVisibility()
{
    CaricaLingua();
    TFrameQuotation *f = TheGui();
    f->pnlTop()->setVisible(false);
    f->pnlQuotEntryEditor()->setVisible(false);
    f->lvListino()->setVisible(false);
    const QSignalBlocker blocker(f->pcQuotation());
    f->pcQuotation()->setCurrentIndex(0);
}

// Rebuilds the content tree and its header fields, then the price list. ComputeEnablings runs last
// because both rebuilds drop any selection it reads.
void TFrameQuotationManagerZR652::DataToForm()
{
    BuildQuotationItems();
    FillPriceList();
    ComputeEnablings();
}

// Copies the five header fields into the data, and does nothing without data. It runs before every
// change to the list and on every tab switch, because BuildQuotationItems rewrites these widgets
// from the data and would otherwise discard typed text.
void TFrameQuotationManagerZR652::FormToData()
{
    TZRQuotationFormData *data = Data();
    if (!data)
        return;
    TFrameQuotation *f = TheGui();
    data->SetSender(f->mmoFrom()->toPlainText());
    data->SetReceiver(f->mmoTo()->toPlainText());
    data->SetToTheAttentionOf(f->eToAttnOf()->text());
    data->SetDateNeeded(f->eDateNeeded()->text());
    data->SetNotes(f->mmoNotes()->toPlainText());
}

// True when any line maps to two or more products. This decides whether the warning banner is
// shown.
bool TFrameQuotationManagerZR652::MultipleMappingPresent() const
{
    const TZRQuotationFormData *data = Data();
    if (!data)
        return false;
    for (const auto &line : data->ListForQuotation())
        if (line->ProductsListElements.size() >= 2)
            return true;
    return false;
}

// Recomputes the page's state from the Add Extra mode, the current selections, and the flags left
// by the last selection handler.
void TFrameQuotationManagerZR652::ComputeEnablings()
{
    TFrameQuotation *f = TheGui();
    const bool extra = f->tbtnAddExtra()->isChecked();
    f->lvListino()->setVisible(extra);
    // Splits the splitter evenly while the price list is shown. For example, an 800-pixel splitter
    // becomes 400 and 400.
    if (extra)
        f->spl1()->setSizes({f->spl1()->width() / 2, f->spl1()->width() / 2});
    const QTreeWidgetItem *content = f->lvQuotationContent()->currentItem();
    const bool contentRow = content && content->isSelected() && content->parent();
    const QTreeWidgetItem *product = f->lvListino()->currentItem();
    const bool productRow = product && product->isSelected() && product->parent() && extra;
    // The editor shows for a selected product row of the content tree, unless its line has no
    // product. It also shows for a selected price-list row, but only in extra mode. Group headers
    // never count, because they have no parent.
    const bool editorVisible = (contentRow && !FnotExistingInProductList) || productRow;
    f->pnlQuotEntryEditor()->setVisible(editorVisible);
    if (editorVisible) {
        // In extra mode the editor only adds ("+"). Otherwise it edits or removes the selected
        // content row.
        f->btnDelSelected()->setVisible(!extra);
        f->btnApply()->setVisible(!extra);
        f->btnAddToQuotation()->setVisible(extra);
    }
    f->lvQuotationContent()->setEnabled(!extra);
    // Quantity and notes belong to the whole line, which all rows of a multiple mapping share, so
    // they cannot be edited from one of those rows.
    f->eEntryQuantity()->setEnabled(!Fmultiple);
    f->mmoEntryNotes()->setEnabled(!Fmultiple);
    f->lblEntryNotes()->setEnabled(!Fmultiple);
    if (MultipleMappingPresent()) {
        f->pbxMultipleWrn()->setPixmap(TguiShared::Instance().img20x20.Pixmap(40));
        f->lblTitle()->setText(CaricaStringa("Warning") + QStringLiteral(" - ") +
                               CaricaStringa("Multiple mapped items are present"));
    } else {
        f->pbxMultipleWrn()->clear();
        f->lblTitle()->clear();
    }
}

// Saves the header, has the data rebuild its list from the configuration, then redisplays. Without
// data the tree is left as it was.
void TFrameQuotationManagerZR652::Generate()
{
    if (TZRQuotationFormData *data = Data()) {
        FormToData();
        data->CreateQuotationList();
    }
    BuildQuotationItems();
    ComputeEnablings();
}

// Same order as Generate, but the data empties its list instead.
void TFrameQuotationManagerZR652::ClearContent()
{
    if (TZRQuotationFormData *data = Data()) {
        FormToData();
        data->ClearList();
    }
    BuildQuotationItems();
    ComputeEnablings();
}

// Clears both selections so that a row chosen in the other mode does not keep the editor open.
// ComputeEnablings then applies the new mode.
void TFrameQuotationManagerZR652::AddExtraToggled()
{
    TFrameQuotation *f = TheGui();
    f->lvQuotationContent()->clearSelection();
    f->lvListino()->clearSelection();
    ComputeEnablings();
}

// Without data, nothing is touched. Otherwise the header widgets are refilled from the data and
// the whole content tree is rebuilt.
void TFrameQuotationManagerZR652::BuildQuotationItems()
{
    TFrameQuotation *f = TheGui();
    const TZRQuotationFormData *data = Data();
    if (!data)
        return;
    {
        // The memos' signals are blocked, so the length-limit handler does not run on these
        // writes.
        const QSignalBlocker a(f->mmoFrom());
        const QSignalBlocker b(f->mmoTo());
        const QSignalBlocker c(f->mmoNotes());
        f->mmoFrom()->setPlainText(data->Sender());
        f->mmoTo()->setPlainText(data->Receiver());
        f->eToAttnOf()->setText(data->ToTheAttentionOf());
        f->eDateNeeded()->setText(data->DateNeeded());
        f->mmoNotes()->setPlainText(data->Notes());
    }
    QTreeWidget *list = f->lvQuotationContent();
    // Blocking the tree's signals keeps clear() and the rebuild from calling ContentSelected with
    // rows that are going away.
    const QSignalBlocker blocker(list);
    list->clear();
    // The selection is lost in the rebuild, so the flags it set are reset.
    Fmultiple = false;
    FnotExistingInProductList = false;
    // The three fixed groups are always top-level items 0, 1 and 2, created even when empty.
    // Groups for multiple mappings are appended after them.
    QTreeWidgetItem *items = Group(list, CaricaStringa("Configuration Items"), QString(), true);
    QTreeWidgetItem *extras = Group(list, CaricaStringa("Extra Configuration Items"), QString(), true);
    QTreeWidgetItem *missing =
        Group(list, CaricaStringa("Configuration Items not present in the product list"), QString(), true);
    const auto &lines = data->ListForQuotation();
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const TQuotFormElement &line = *lines[static_cast<size_t>(i)];
        QTreeWidgetItem *group = nullptr;
        // Each line with two or more products gets its own group. A line with no product goes to
        // the missing group. A line with one product goes to the first group when Swelid is
        // non-zero, otherwise to the extras group (lines added from the price list get Swelid 0).
        if (line.ProductsListElements.size() >= 2)
            group = Group(list,
                          CaricaStringa("Multiple Mapping for") + QStringLiteral(": ") + line.name() +
                              QStringLiteral(" - ") + CaricaStringa("Quantity") + QStringLiteral(": ") +
                              QString::number(line.Quantity) + QStringLiteral(" - ") +
                              CaricaStringa("Please leave 1 item"),
                          QString(), true);
        else if (line.ProductsListElements.empty())
            group = missing;
        else
            group = line.Swelid != 0 ? items : extras;
        // A line with no product still gets one row, so it can be seen and selected. Its ccInfo is
        // "0".
        if (line.ProductsListElements.empty()) {
            auto *row = new QTreeWidgetItem(group, {CaricaStringa("Not Present"), line.name(),
                                                    QString::number(line.Quantity), line.Notes, QStringLiteral("0")});
            row->setData(ccCode, kLineRole, i);
            continue;
        }
        for (int p = 0; p < static_cast<int>(line.ProductsListElements.size()); ++p) {
            const halvec::SListinoElement &product = line.ProductsListElements[static_cast<size_t>(p)];
            auto *row = new QTreeWidgetItem(group, {product.Code, product.Description,
                                                    QString::number(line.Quantity), line.Notes, QString::number(p)});
            row->setData(ccCode, kLineRole, i);
        }
    }
    for (QTreeWidgetItem *group : {items, extras, missing})
        group->setExpanded(true);
    // Groups from index 3 onward are the multiple-mapping groups. They are expanded again now that
    // their rows exist.
    for (int g = 3; g < list->topLevelItemCount(); ++g)
        list->topLevelItem(g)->setExpanded(true);
    // No row is selected after a rebuild, so the editor is hidden.
    f->pnlQuotEntryEditor()->setVisible(false);
}

// Groups the price list by its (cat1, cat2) pair. It looks for an existing top-level group with
// both texts and otherwise creates a collapsed one, so groups appear in the order first seen. For
// example, products in (A,x), (B,y), (A,x) give two groups, and the third product joins the first.
// Each row stores its price-list index. Without a core the list stays empty.
void TFrameQuotationManagerZR652::FillPriceList()
{
    TFrameQuotation *f = TheGui();
    QTreeWidget *list = f->lvListino();
    const QSignalBlocker blocker(list);
    list->clear();
    const TZRCCore *core = TZRCCore::Instance();
    if (!core)
        return;
    const auto &products = core->PriceList();
    for (int i = 0; i < static_cast<int>(products.size()); ++i) {
        const TProductsListElement &product = *products[static_cast<size_t>(i)];
        QTreeWidgetItem *group = nullptr;
        for (int g = 0; g < list->topLevelItemCount() && !group; ++g)
            if (list->topLevelItem(g)->text(0) == product.data.cat1 &&
                list->topLevelItem(g)->text(1) == product.data.cat2)
                group = list->topLevelItem(g);
        if (!group)
            group = Group(list, product.data.cat1, product.data.cat2, false);
        auto *row = new QTreeWidgetItem(group, {product.data.Code, product.data.Description});
        row->setData(0, kLineRole, i);
    }
}

// Fills the editor from the selected product with quantity 1 and empty notes. A price-list entry
// is a single product, so Fmultiple is cleared.
void TFrameQuotationManagerZR652::PriceListSelected()
{
    TFrameQuotation *f = TheGui();
    const QTreeWidgetItem *row = f->lvListino()->currentItem();
    const TZRCCore *core = TZRCCore::Instance();
    Fmultiple = false;
    if (row && row->parent() && core) {
        const int index = row->data(0, kLineRole).toInt();
        // The stored index is checked against the current price list before use.
        if (index >= 0 && index < static_cast<int>(core->PriceList().size())) {
            const TProductsListElement &product = *core->PriceList()[static_cast<size_t>(index)];
            f->lblEntryCode()->setText(product.data.Code);
            f->mmoDescription()->setPlainText(product.data.Description);
            f->eEntryQuantity()->setText(QStringLiteral("1"));
            f->mmoEntryNotes()->clear();
        }
    }
    ComputeEnablings();
}

// Resolves the selected row to its line. A line with no product sets FnotExistingInProductList, so
// ComputeEnablings keeps the editor hidden. Otherwise the editor shows the row's product, with the
// line's quantity and notes.
void TFrameQuotationManagerZR652::ContentSelected()
{
    TFrameQuotation *f = TheGui();
    const QTreeWidgetItem *row = f->lvQuotationContent()->currentItem();
    const TZRQuotationFormData *data = Data();
    Fmultiple = false;
    FnotExistingInProductList = false;
    if (row && row->parent() && data) {
        const int index = row->data(ccCode, kLineRole).toInt();
        if (index >= 0 && index < static_cast<int>(data->ListForQuotation().size())) {
            const TQuotFormElement &line = *data->ListForQuotation()[static_cast<size_t>(index)];
            if (line.ProductsListElements.empty()) {
                FnotExistingInProductList = true;
            } else {
                size_t p = 0;
                if (line.ProductsListElements.size() >= 2) {
                    // The ccInfo position is clamped to the last product. For example, "3" on a
                    // line with 2 products gives p = 1. A single-product line always uses product
                    // 0.
                    p = std::min(static_cast<size_t>(row->text(ccInfo).toInt()), line.ProductsListElements.size() - 1);
                    Fmultiple = true;
                }
                const halvec::SListinoElement &product = line.ProductsListElements[p];
                f->lblEntryCode()->setText(product.Code);
                f->mmoDescription()->setPlainText(product.Description);
                f->eEntryQuantity()->setText(QString::number(line.Quantity));
                f->mmoEntryNotes()->setPlainText(line.Notes);
            }
        }
    }
    ComputeEnablings();
}

// Needs data, a core and a selected product row of the price list. It appends one new line named
// after the product's description, with that single product.
void TFrameQuotationManagerZR652::AddToQuotation()
{
    TFrameQuotation *f = TheGui();
    TZRQuotationFormData *data = Data();
    const TZRCCore *core = TZRCCore::Instance();
    const QTreeWidgetItem *row = f->lvListino()->currentItem();
    if (!data || !core || !row || !row->parent())
        return;
    const int index = row->data(0, kLineRole).toInt();
    if (index < 0 || index >= static_cast<int>(core->PriceList().size()))
        return;
    const TProductsListElement *product = core->PriceList()[static_cast<size_t>(index)].get();
    auto line = std::make_unique<TQuotFormElement>();
    line->setName(product->data.Description);
    // Swelid 0 makes BuildQuotationItems place the line in the extras group.
    line->Swelid = 0;
    bool ok = false;
    // An empty or unparsable quantity is stored as 0.
    line->Quantity = f->eEntryQuantity()->text().toInt(&ok);
    if (!ok)
        line->Quantity = 0;
    line->Notes = f->mmoEntryNotes()->toPlainText();
    line->ProductsListElements.push_back(product->data);
    // The header is saved before the rebuild below overwrites the header widgets from the data.
    FormToData();
    data->ListForQuotation().push_back(std::move(line));
    // Clearing the selection makes ComputeEnablings hide the editor after the add.
    f->lvListino()->clearSelection();
    BuildQuotationItems();
    ComputeEnablings();
}

// Writes the editor's values back to the selected row's line. Every row of that line shows the
// change after the rebuild.
void TFrameQuotationManagerZR652::Apply()
{
    TFrameQuotation *f = TheGui();
    TZRQuotationFormData *data = Data();
    const QTreeWidgetItem *row = f->lvQuotationContent()->currentItem();
    if (!data || !row || !row->parent())
        return;
    const int index = row->data(ccCode, kLineRole).toInt();
    if (index < 0 || index >= static_cast<int>(data->ListForQuotation().size()))
        return;
    TQuotFormElement &line = *data->ListForQuotation()[static_cast<size_t>(index)];
    line.Notes = f->mmoEntryNotes()->toPlainText();
    bool ok = false;
    // An empty quantity field leaves the old quantity in place, while the notes are always
    // replaced.
    const int quantity = f->eEntryQuantity()->text().toInt(&ok);
    if (ok)
        line.Quantity = quantity;
    FormToData();
    f->lvQuotationContent()->clearSelection();
    BuildQuotationItems();
    ComputeEnablings();
}

// Removes from the line the product that the row stands for, found by its ccInfo position. If the
// line has no product left, the whole line is removed. For example, removing B from a line mapped
// to A and B keeps A, and the line moves from its multiple group to the first or extras group.
void TFrameQuotationManagerZR652::RemoveSelected()
{
    TFrameQuotation *f = TheGui();
    TZRQuotationFormData *data = Data();
    const QTreeWidgetItem *row = f->lvQuotationContent()->currentItem();
    if (!data || !row || !row->parent())
        return;
    const int index = row->data(ccCode, kLineRole).toInt();
    auto &lines = data->ListForQuotation();
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return;
    auto &products = lines[static_cast<size_t>(index)]->ProductsListElements;
    const int p = row->text(ccInfo).toInt();
    if (p >= 0 && p < static_cast<int>(products.size()))
        products.erase(products.begin() + p);
    // Removing a line shifts the indices of the lines after it. The rebuild below stores fresh
    // kLineRole values, so no row keeps a stale index.
    if (products.empty())
        lines.erase(lines.begin() + index);
    FormToData();
    f->lvQuotationContent()->clearSelection();
    BuildQuotationItems();
    ComputeEnablings();
}

// Saves the header on every switch. Entering Preview rebuilds the report, so it shows the current
// header and list.
void TFrameQuotationManagerZR652::TabChanged(int index)
{
    FormToData();
    if (index == 2)
        ShowQuotationReport();
}

// Answers the template's variables. Labels are translated and most end with a colon. Values are
// read from the widgets rather than the data, so the report shows exactly what the form shows. An
// unknown name gives an empty string.
QString TFrameQuotationManagerZR652::ReportVariable(const QString &name) const
{
    const TFrameQuotation *f = TheGui();
    const auto colon = [](const char *english) { return CaricaStringa(english) + QLatin1Char(':'); };
    if (name == QLatin1String("QuotationTitleLbl"))
        return CaricaStringa("Request for quotation");
    if (name == QLatin1String("FromLbl"))
        return colon(EnglishText("From"));
    if (name == QLatin1String("FromValue"))
        return f->mmoFrom()->toPlainText();
    if (name == QLatin1String("ToLbl"))
        return colon(EnglishText("To"));
    if (name == QLatin1String("ToValue"))
        return f->mmoTo()->toPlainText();
    if (name == QLatin1String("DateLbl"))
        return colon(EnglishText("Date"));
    // Today's date, in the current locale's short format.
    if (name == QLatin1String("Date"))
        return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    if (name == QLatin1String("PageCountLbl"))
        return colon(EnglishText("Total pages"));
    if (name == QLatin1String("ToAttnOfLbl"))
        return colon(EnglishText("To the attention of"));
    if (name == QLatin1String("ToAttnOfValue"))
        return f->eToAttnOf()->text();
    if (name == QLatin1String("NotesLbl"))
        return colon(EnglishText("Notes"));
    if (name == QLatin1String("NotesValue"))
        return f->mmoNotes()->toPlainText();
    if (name == QLatin1String("DateNeededLbl"))
        return colon(EnglishText("Needed before"));
    if (name == QLatin1String("DateNeededValue"))
        return f->eDateNeeded()->text();
    if (name == QLatin1String("SignatureLbl"))
        return colon(EnglishText("Signature"));
    if (name == QLatin1String("CodeLbl"))
        return CaricaStringa("Code");
    if (name == QLatin1String("ItemDescLbl"))
        return CaricaStringa("Description");
    if (name == QLatin1String("ItemQtyLbl"))
        return CaricaStringa("Quantity");
    if (name == QLatin1String("ItemNotesLbl"))
        return CaricaStringa("Notes");
    // Builds the application name, a dash, the version, a space, the translated "Product List", a
    // colon and the price-list date. Without a core, the name, version and date are empty.
    if (name == QLatin1String("CreatorLbl")) {
        const TZRCCore *core = TZRCCore::Instance();
        const QString app = core ? core->AppData().config.Name + QLatin1Char('-') + core->AppData().config.Ver
                                 : QString();
        const QString date =
            core ? QLocale().toString(core->PriceListDate(), QLocale::ShortFormat) : QString();
        return app + QLatin1Char(' ') + CaricaStringa("Product List") + QLatin1Char(':') + date;
    }
    return {};
}

// One report record per quotation line, or 0 without data.
int TFrameQuotationManagerZR652::RecordCount() const
{
    const TZRQuotationFormData *data = Data();
    return data ? static_cast<int>(data->ListForQuotation().size()) : 0;
}

// Returns one field of one line. No data or an out-of-range record gives an empty string. A
// multiple mapping prints only its first product, and its notes say so. A line with no product
// prints a "-- Not Present --" code and its own name.
QString TFrameQuotationManagerZR652::RecordField(int record, const QString &field) const
{
    const TZRQuotationFormData *data = Data();
    if (!data || record < 0 || record >= RecordCount())
        return {};
    const TQuotFormElement &line = *data->ListForQuotation()[static_cast<size_t>(record)];
    const auto &products = line.ProductsListElements;
    if (field == QLatin1String("ItmCode"))
        return products.empty() ? QStringLiteral("-- ") + CaricaStringa("Not Present") + QStringLiteral(" --")
                                : products.front().Code;
    if (field == QLatin1String("ItmDesc"))
        return products.empty() ? line.name() : products.front().Description;
    // The quantity is followed by a space.
    if (field == QLatin1String("ItmQty"))
        return QString::number(line.Quantity) + QLatin1Char(' ');
    if (field == QLatin1String("ItmNotes")) {
        if (products.empty())
            return CaricaStringa("Not present in the product list");
        if (products.size() >= 2)
            return CaricaStringa("First Choice of a Multiple Mapping");
        return line.Notes;
    }
    return {};
}

// Builds the preview report and keeps it in FPrepared for SaveTo. It returns false, with the
// preview emptied and no report kept, when the template cannot be loaded, when the page is missing
// (an error box names the template path), or when the report has too many sheets.
bool TFrameQuotationManagerZR652::ShowQuotationReport()
{
    TFrameQuotation *f = TheGui();
    // Once loaded, the template is kept and not loaded again.
    if (!FTemplate.IsLoaded() && !LoadReportTemplate(FTemplate)) {
        f->previewQuotationForm()->ShowReport(nullptr);
        FPrepared.reset();
        return false;
    }
    const SReportPage *page = FTemplate.Page(kQuotationPage);
    if (!page) {
        ErrorBox(CaricaStringa("Error"), CaricaStringa("File not found") + QStringLiteral("\n") + ReportTemplatePath());
        f->previewQuotationForm()->ShowReport(nullptr);
        FPrepared.reset();
        return false;
    }
    SReportValues values;
    values.Variable = [this](const QString &name) { return ReportVariable(name); };
    values.DataSetName = kDataSetName;
    values.RecordCount = RecordCount();
    values.Field = [this](int record, const QString &field) { return RecordField(record, field); };
    // The preview lets go of the current report before the next line replaces FPrepared and
    // destroys it, so the preview never points at a deleted report.
    f->previewQuotationForm()->ShowReport(nullptr);
    FPrepared = std::make_unique<TPreparedReport>(*page, values);
    // A report with too many sheets is dropped and the user is told, so the preview stays empty.
    if (FPrepared->TooManySheets()) {
        FPrepared.reset();
        ReportTooManySheets();
        return false;
    }
    f->previewQuotationForm()->ShowReport(FPrepared.get());
    return true;
}

// Uses the report already prepared or builds one. If that fails, error receives the template path.
bool TFrameQuotationManagerZR652::SaveTo(const QString &fileName, QString *error)
{
    if (!FPrepared && !ShowQuotationReport()) {
        if (error)
            *error = ReportTemplatePath();
        return false;
    }
    // The CSV holds what the form prints, from its first sheet: the program's form starts its
    // list of products there, so a form of one or two sheets is not left out.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return FPrepared->ExportCsv(fileName, 0, error);
    // Any suffix other than csv, in any letter case, is written as PDF. For example, "q.txt"
    // becomes a PDF.
    return FPrepared->ExportPdf(fileName, error);
}

// Asks for a file name, offering PDF or CSV with PDF as the default. An empty result (a cancelled
// dialog) saves nothing.
void TFrameQuotationManagerZR652::SaveQuotationForm()
{
    TFrameQuotation *f = TheGui();
    const QString path = AskSaveFileName(f, CaricaStringa("Save Quotation Form"),
                                         {CaricaStringa("PDF File (*.pdf)"), CaricaStringa("CSV File (*.csv)")},
                                         QStringLiteral("pdf"));
    // The header is saved and the report rebuilt before saving, so the file matches what the form
    // shows now. SaveTo then reuses that report.
    if (!path.isEmpty()) {
        FormToData();
        // A form that cannot be made (the template missing or broken) has been named already:
        // nothing is saved and the form is not tried again.
        if (!ShowQuotationReport())
            return;
        QString error;
        if (SaveTo(path, &error)) {
            // PDF files are opened only when not running on Qt's offscreen platform, which has no
            // desktop to show them.
            ReportExported(path);
            // The saved form opens in the desktop's viewer, as a printed form would come out.
            if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0 &&
                QGuiApplication::platformName() != QLatin1String("offscreen"))
                QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        } else {
            WarningBox(CaricaStringa("Warning"), CaricaStringa("File Save failed") + QStringLiteral("\n") + path);
        }
    }
    // Refreshes the preview after the dialog, whether the user saved or cancelled. It is skipped
    // only when the report could not be built above.
    ShowQuotationReport();
}

} // namespace zrc
