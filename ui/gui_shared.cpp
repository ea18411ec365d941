/*
 * Builds the program's shared picture lists and answers the lookups made on them. The constructor
 * of the single instance fills the icon lists once from fixed index-to-drawing tables, putting a
 * transparent picture at each index a table leaves out. The device picture lists start with one
 * transparent picture. LoadPicturesLibrary refills them from the library's XML index, whose
 * mappers then give FindImageMapper the index of each object's picture. The tool-tip markup, the
 * display-character filters and the firmware-package chooser are free helpers that share none of
 * this state.
 */
#include "ui/gui_shared.h"

#include "ui/app_icons.h"

#include "platform/code_page.h"
#include "platform/user_prompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <utility>

namespace zrc {

using namespace halvec;

namespace {

// The drawing behind each index of the icon lists. A freedesktop name comes from the desktop's
// icon theme (our drawing of the same name when the theme lacks it); a "zrc-" name is always
// our own. Indexes that no page uses stay empty, so every index keeps its place.
using TCatalogue = std::vector<std::pair<int, const char *>>;

const TCatalogue &Catalogue11()
{
    // A function-local static, so the table is built on the first call only. Here all five
    // indexes, 0 to 4, of the 11 x 11 list have a drawing.
    static const TCatalogue list{
        {0, "zrc-arrow-left"}, {1, "zrc-arrow-right"}, {2, "zrc-arrow-up"}, {3, "zrc-arrow-down"}, {4, "zrc-mark"}};
    return list;
}

const TCatalogue &Catalogue16()
{
    static const TCatalogue list{
        {0, "document-new"},       {1, "document-open"},    {2, "application-exit"},
        {3, "preferences-desktop-locale"}, {4, "dialog-information"}, {5, "preferences-desktop-theme"},
        {6, "zrc-disabled"},       {7, "document-save"},    {8, "document-save-as"},
        {11, "view-refresh"},      {12, "dialog-warning"},  {13, "zrc-graph"},
        {14, "zrc-details"},       {17, "preferences-system"}, {18, "help-contents"}};
    return list;
}

const TCatalogue &Catalogue20()
{
    static const TCatalogue list{
        {0, "zrc-panel"},          {1, "zrc-loop"},          {2, "zrc-zone"},           {3, "zrc-outputs"},
        {4, "zrc-options"},        {5, "zrc-communicators"}, {6, "zrc-pstn"},           {7, "zrc-ip"},
        {8, "zrc-events"},         {11, "zrc-quotation"},    {13, "zrc-clock"},        {14, "zrc-log"},           {15, "zrc-battery"},      {16, "zrc-user-mode"},
        {18, "zrc-map"},           {19, "zrc-output-module"}, {20, "zrc-input-module"}, {21, "zrc-voice"},
        {22, "zrc-address-book"},  {23, "zrc-settings"},     {24, "zrc-filter-on"},     {25, "zrc-advanced"},
        {34, "zrc-utilities"},     {35, "zrc-panel-zr"},     {36, "zrc-audio"},         {37, "zrc-usb"},          {38, "zrc-dash"},
        {39, "zrc-telemonitoring"}, {40, "zrc-warning"},     {41, "zrc-ip-event"},      {42, "zrc-load"},
        {43, "zrc-wiring"},        {44, "zrc-global-load"},  {45, "zrc-leds"},          {46, "zrc-play"},
        {47, "zrc-record"},        {48, "zrc-eject"},        {50, "zrc-import"},        {51, "zrc-stop"},
        {52, "zrc-isolator"},      {53, "zrc-sounder"},      {54, "zrc-relay"},         {55, "zrc-key-safe"},
        {56, "zrc-activation"},    {57, "zrc-sort-down"},    {58, "zrc-sort-up"},       {59, "zrc-io-module"},
        {60, "zrc-detector"},      {61, "zrc-call-point"},   {62, "zrc-led-on"},        {63, "zrc-led-off"},
        {64, "zrc-led-alarm"},     {66, "zrc-link-on"},      {67, "zrc-link-blink"},    {68, "zrc-link-idle"},
        {69, "zrc-link-dead"},     {71, "zrc-list-view"},    {72, "zrc-grid-view"},     {77, "zrc-link"},
        {79, "zrc-en54-load"},     {80, "zrc-sounder-beacon"}, {81, "zrc-beacon"},      {82, "zrc-output-mixed"},
        {83, "zrc-panel-ul"}};
    return list;
}

const TCatalogue &Catalogue32()
{
    // Some drawings stand at two indexes: zrc-add at 12 and 21, zrc-print at 18 and 59. Each index
    // renders its own copy, so both indexes draw.
    static const TCatalogue list{
        {0, "dialog-ok"},          {1, "zrc-disabled"},      {5, "zrc-firmware"},       {6, "zrc-factory"},
        {10, "zrc-send-panel"},    {11, "zrc-read-panel"},   {12, "zrc-add"},           {13, "zrc-remove"},
        {14, "edit-copy"},         {15, "edit-paste"},       {16, "zrc-selection"},     {17, "zrc-details"},
        {18, "zrc-print"},         {19, "document-open"},    {21, "zrc-add"},           {22, "zrc-remove"},          {25, "zrc-clear"},         {27, "zrc-data-sheet"},
        {29, "zrc-board-reset"},   {30, "zrc-export"},       {36, "zrc-import"},        {40, "zrc-add-panel"},
        {41, "zrc-remove-panel"},  {44, "view-refresh"},     {48, "dialog-warning"},    {49, "zrc-partly-disabled"},
        {53, "zrc-edit"},          {54, "zrc-generate"},      {59, "zrc-print"}};
    return list;
}

const TCatalogue &Catalogue48()
{
    static const TCatalogue list{
        {0, "zrc-real-time"},      {1, "zrc-global-read"},   {2, "zrc-global-send"},    {23, "zrc-heat"},
        {27, "zrc-co"},            {38, "zrc-smoke"},        {39, "zrc-isolator"},      {40, "zrc-sounder"},
        {41, "zrc-beacon"},        {42, "zrc-state-not-scanned"}, {43, "zrc-state-alarm"}, {44, "zrc-state-prealarm"},
        {45, "zrc-state-warning"}, {46, "zrc-state-fault"},  {47, "zrc-state-walk-test"}, {48, "zrc-state-output"},
        {49, "zrc-state-input"},   {50, "zrc-sounds-on"},    {51, "zrc-sounds-off"},    {57, "zrc-user-on"},
        {58, "zrc-user-present"},  {59, "zrc-user-absent"},  {60, "zrc-installer-on"},  {61, "zrc-installer-present"},
        {62, "zrc-installer-absent"}};
    return list;
}

QString IconResourcePath(const char *name)
{
    // Each built-in drawing is one SVG file in the Qt resource tree: "zrc-mark" becomes
    // ":/images/icons/zrc-mark.svg".
    return QStringLiteral(":/images/icons/") + QString::fromLatin1(name) + QStringLiteral(".svg");
}

QPixmap RenderSvg(const QString &path, QSize size)
{
    return RenderSvgPixmap(path, size);
}

QPixmap CataloguePicture(const char *name, QSize size)
{
    const QString own = QString::fromLatin1(name);
    // The prefix alone chooses the source. A name with it is rendered from the resources at the
    // requested size; any other name goes to ThemeIcon and is taken at the list's size.
    if (own.startsWith(QStringLiteral("zrc-")))
        return RenderSvg(IconResourcePath(name), size);
    return ThemeIcon(own).pixmap(size);
}

void FillList(TImageList &list, int count, const TCatalogue &catalogue)
{
    // Lays the table out by index first. The vector holds count slots, all null, and each entry
    // writes its name into its slot. Entries outside 0..count-1 are dropped, and a repeated index
    // keeps the later name. For Catalogue16 with count 20, slots 9, 10, 15, 16 and 19 stay null.
    std::vector<const char *> names(static_cast<size_t>(count), nullptr);
    for (const auto &[idx, name] : catalogue)
        if (idx >= 0 && idx < count)
            names[static_cast<size_t>(idx)] = name;
    // One transparent picture fills every null slot, so the list grows by exactly count pictures
    // and each index keeps its place.
    QPixmap empty(list.Size());
    empty.fill(Qt::transparent);
    for (const char *name : names)
        list.Add(name ? CataloguePicture(name, list.Size()) : empty);
}

QPixmap EmptyPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    return picture;
}

QPixmap LoadLibraryPicture(const QString &folder, const QString &resourceId, QSize size)
{
    // The id is joined to the folder as a bare file name. An empty id, or one holding a slash or
    // backslash, gives a null picture, so the file looked up always sits directly inside the
    // folder.
    if (resourceId.isEmpty() || resourceId.contains(QLatin1Char('/')) || resourceId.contains(QLatin1Char('\\')))
        return QPixmap();
    const QString base = QDir(folder).filePath(resourceId);
    // PNG comes before SVG. When the PNG file exists but fails to load, the result is null and the
    // SVG is not tried. A PNG is taken at its own size and TImageList::Add scales it later, while
    // an SVG is rendered at the list's size here.
    if (QFileInfo::exists(base + QStringLiteral(".png"))) {
        QPixmap picture;
        if (picture.load(base + QStringLiteral(".png"), "PNG"))
            return picture;
        return QPixmap();
    }
    if (QFileInfo::exists(base + QStringLiteral(".svg")))
        return RenderSvg(base + QStringLiteral(".svg"), size);
    return QPixmap();
}

void ShowPlain(TMsgDlgType type, const QString &text)
{
    // Every library message goes through this, with the application's display name as caption and
    // an OK button only.
    TranslatedMessageDlg(type, QApplication::applicationDisplayName(), text, mbOK, mbOK, nullptr);
}

} // namespace

QString TguiShared::DefaultPicturesFolder(const QString &exeFolderPath)
{
    return QDir(exeFolderPath).filePath(QStringLiteral("resources/pictures"));
}

TguiShared &TguiShared::Instance()
{
    // Allocated once and never deleted, so the instance stays valid until the process ends and no
    // static destructor frees it.
    static TguiShared *instance = new TguiShared();
    return *instance;
}

TguiShared::TguiShared()
{
    // The icon lists come first. Then each picture list gets a transparent picture at index 0, the
    // index the lookups give when nothing matches, so before any library is loaded a lookup draws
    // nothing instead of falling out of range.
    FillIconLists();
    img250x250.Add(EmptyPicture(img250x250.Size()));
    img170x90.Add(EmptyPicture(img170x90.Size()));
    imgDev48x48.Add(EmptyPicture(imgDev48x48.Size()));
}

void TguiShared::FillIconLists()
{
    FillList(img11x11, k11Count, Catalogue11());
    FillList(img16x16, k16Count, Catalogue16());
    FillList(img20x20, k20Count, Catalogue20());
    FillList(img32x32, k32Count, Catalogue32());
    FillList(img48x48, k48Count, Catalogue48());
    // There is no table for 200 x 142, so the list gets k200x142Count transparent pictures, at
    // indexes 0 to 6.
    FillList(img200x142, k200x142Count, {});
}

QString TguiShared::Icon16Path(int idx)
{
    // Any table entry gives a resource path, including a desktop-theme name: index 4,
    // "dialog-information", becomes ":/images/icons/dialog-information.svg". An index with no
    // entry, such as -1 or 9, gives an empty string.
    for (const auto &[index, name] : Catalogue16())
        if (index == idx)
            return IconResourcePath(name);
    return QString();
}

bool TguiShared::LoadPicturesLibrary(const QString &folder)
{
    const QString indexPath = QDir(folder).filePath(QStringLiteral("content.xml"));
    QFile indexFile(indexPath);
    // Either failure returns before FPicturesList or any list is touched. An unreadable index file
    // names the folder; an unparsable one names the file itself.
    if (!indexFile.open(QIODevice::ReadOnly)) {
        ShowPlain(mtError, QStringLiteral("Library Not Found: ") + QDir::toNativeSeparators(folder));
        return false;
    }
    const QByteArray content = indexFile.readAll();
    pugi::xml_document document;
    if (!document.load_buffer(content.constData(), static_cast<size_t>(content.size()))) {
        ShowPlain(mtError, QStringLiteral("Library Not Found: ") + QDir::toNativeSeparators(indexPath));
        return false;
    }

    // The new mappers replace the old ones, which are freed here. The three picture lists are
    // cleared only when the index has at least one Picture element. An index with none leaves the
    // old pictures in place while no mapper points at them any more.
    FPicturesList = ReadPictureIndex(document);
    if (!FPicturesList.empty()) {
        img250x250.Clear();
        img170x90.Clear();
        imgDev48x48.Clear();
    }
    for (const std::unique_ptr<TImageMapper> &mapper : FPicturesList) {
        TImageList *target = nullptr;
        // The mapper's Dimensions text picks its list. Any other size, including the "0x0" of a
        // missing Properties, is skipped without a message, and the mapper's ImageIdx stays 0 and
        // its ImageList null.
        if (mapper->Dimensions == QStringLiteral("250x250"))
            target = &img250x250;
        else if (mapper->Dimensions == QStringLiteral("170x90"))
            target = &img170x90;
        else if (mapper->Dimensions == QStringLiteral("48x48"))
            target = &imgDev48x48;
        if (!target)
            continue;
        const QPixmap picture = LoadLibraryPicture(folder, mapper->ResourceId, target->Size());
        // Each mapper whose picture cannot be found or read is reported on its own. It keeps
        // ImageIdx 0 and can still match in FindImageMapper.
        if (picture.isNull()) {
            ShowPlain(mtWarning, QStringLiteral("Picture Not Found: ") + mapper->ResourceId);
            continue;
        }
        // Pictures are appended in index order, and each list numbers its own. The first 250 x 250
        // picture loaded gets index 0 of img250x250 and the next gets 1, whatever sizes come
        // between.
        mapper->ImageIdx = target->Add(picture);
        mapper->ImageList = target;
    }
    // An index whose pictures all failed still leaves picture 0 of each list to draw.
    for (TImageList *list : {&img250x250, &img170x90, &imgDev48x48})
        if (list->Count() == 0)
            list->Add(EmptyPicture(list->Size()));
    return true;
}

int TguiShared::FindImageMapper(const QString &objType, const QString &dimensions, int type, int subtype) const
{
    // A linear search in document order. The first match ends it and its ImageIdx is returned,
    // even when that mapper's picture failed to load.
    for (const std::unique_ptr<TImageMapper> &mapper : FPicturesList)
        if (mapper->Matches(objType, dimensions, type, subtype))
            return mapper->ImageIdx;
    return 0;
}

int TguiShared::Get250x250PanelImageIdx(Epanel_Type panelType, Epanel_Variant panelVariant) const
{
    // The enums are passed as int, and Matches rejects anything outside 0..255, so such a value
    // always falls back to 0.
    return FindImageMapper(QString::fromLatin1(TImageMapper::kPanel), QStringLiteral("250x250"),
                           static_cast<int>(panelType), static_cast<int>(panelVariant));
}

int TguiShared::Get250x250DeviceImageIdx(ELoopDevice_Type devType, ELoopDeviceSub_Type devSubtype) const
{
    return FindImageMapper(QString::fromLatin1(TImageMapper::kLoopDevice), QStringLiteral("250x250"),
                           static_cast<int>(devType), static_cast<int>(devSubtype));
}

int TguiShared::Get48x48DeviceImageIdx(ELoopDevice_Type devType, ELoopDeviceSub_Type devSubtype) const
{
    return FindImageMapper(QString::fromLatin1(TImageMapper::kLoopDevice), QStringLiteral("48x48"),
                           static_cast<int>(devType), static_cast<int>(devSubtype));
}

int TguiShared::Get170x90BaseImageIdx(ELoopDeviceBase_Type baseType) const
{
    // Bases have no subtype here. Passing 0 matches a mapper with an empty subtype set or with 0
    // among its subtypes.
    return FindImageMapper(QString::fromLatin1(TImageMapper::kLoopDeviceBase), QStringLiteral("170x90"),
                           static_cast<int>(baseType), 0);
}

QString BalloonHintText(const QString &title, const QString &text, int imageIdx)
{
    // Builds a one-row HTML table for Qt rich text. For example, title "A<B", text "ok" and index
    // 4 give an image cell with the 16 x 16 drawing, then "<b>A&lt;B</b><br>ok". The line break
    // appears only when both title and text are set, and index -1 adds no image cell.
    QString html = QStringLiteral("<table><tr>");
    const QString picture = TguiShared::Icon16Path(imageIdx);
    if (!picture.isEmpty())
        html += QStringLiteral("<td valign=\"top\"><img src=\"") + picture +
                QStringLiteral("\" width=\"16\" height=\"16\"></td>");
    html += QStringLiteral("<td>");
    if (!title.isEmpty())
        html += QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>");
    if (!text.isEmpty())
        html += (title.isEmpty() ? QString() : QStringLiteral("<br>")) + text.toHtmlEscaped();
    html += QStringLiteral("</td></tr></table>");
    return html;
}

void ValidateLCDCharacter(QChar &key)
{
    const LcdCharset &lcd = TheLcdCharset();
    // A character the display can show is replaced by its display form. Any other becomes the null
    // QChar and the application beeps, so the caller must test for null.
    if (lcd.IsPresent(key)) {
        key = lcd.AsAppearsOnLcd(key);
        return;
    }
    key = QChar();
    QApplication::beep();
}

QString ValidateLCDString(const QString &stringa)
{
    return TheLcdCharset().AsAppearsOnLcd(stringa);
}

void TLcdKeyFilter::Install(QLineEdit *edit)
{
    // A direct child TLcdKeyFilter marks an edit that is already filtered, so a second Install
    // adds nothing. The new filter is parented to the edit and is freed with it.
    if (!edit || edit->findChild<TLcdKeyFilter *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    edit->installEventFilter(new TLcdKeyFilter(edit));
}

bool TLcdKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the edit process the event itself. The event is consumed only when the
    // typed text must change.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    // Editing keys and shortcuts carry no printable text and pass as they are.
    if (!edit || typed.isEmpty() || key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier))
        return false;
    // A single non-printable character lets the whole key through unchanged.
    for (const QChar c : typed)
        if (!c.isPrint())
            return false;
    QString shown;
    // Each character is mapped as ValidateLCDCharacter does, dropping each one the display lacks,
    // with a beep for each.
    for (QChar c : typed) {
        ValidateLCDCharacter(c);
        if (!c.isNull())
            shown += c;
    }
    // When nothing changed, the edit inserts the key itself. Otherwise the mapped text is inserted
    // here and the key is consumed. If every character was dropped, or the edit is read-only, the
    // key does nothing at all.
    if (shown == typed)
        return false;
    if (!shown.isEmpty() && !edit->isReadOnly())
        edit->insert(shown);
    return true;
}

QString OpenFwPackFile(QWidget *parent, const QString &caption)
{
    QFileDialog dialog(parent, caption);
    dialog.setObjectName(QStringLiteral("odFwPackfile"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the dialog accept only a file that exists. The result is the first
    // selected path, and it is empty when the dialog returns no file.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bin"));
    dialog.setNameFilter(QStringLiteral("Zirvander Firmware Package (*.bin)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace zrc
