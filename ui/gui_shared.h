#pragma once

// The one shared module of pictures every window, page and editor draws from: the icon lists
// by size (pages name their icons by index in these lists), the pictures of panels, loop
// devices and bases from the picture library, the tool-tip text with its picture, the filters
// that keep texts within the panel display's character set, and the firmware-package chooser.

#include "ui/image_list.h"
#include "ui/image_mapper.h"

#include "platform/panel_enums.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QLineEdit;
class QWidget;

namespace zrc {

// Indexes the workspace itself uses; the other Parts of the program name theirs in place.
namespace img11 {
constexpr int kRightClosed = 0;
constexpr int kRightOpen = 1;
constexpr int kBottomClosed = 2;
constexpr int kBottomOpen = 3;
constexpr int kMark = 4;
// The tree's state image of the selected node.
constexpr int kSelectionMarker = 1;
} // namespace img11

namespace img16 {
constexpr int kHintInfo = 4;
constexpr int kHintNotInRealTime = 12;
} // namespace img16

class TguiShared
{
public:
    static constexpr int k16Count = 20;
    static constexpr int k20Count = 84;
    static constexpr int k32Count = 60;
    static constexpr int k48Count = 64;
    static constexpr int k11Count = 5;
    static constexpr int k200x142Count = 7;

    // The folder of the picture library beside the program.
    static QString DefaultPicturesFolder(const QString &exeFolderPath);

    // The process's module; made on first use with the icon lists and, until a library is
    // loaded, only the fallback picture (index 0) in the picture lists.
    static TguiShared &Instance();

    // Reads the library's index (content.xml) and its pictures (each resource id with ".png"
    // or ".svg"). A folder without an index shows "Library Not Found: " and the folder and
    // keeps the lists as they were; a missing picture shows "Picture Not Found: " and its id
    // and keeps index 0. False when the index could not be read.
    bool LoadPicturesLibrary(const QString &folder);

    TImageList img16x16{QSize(16, 16)};
    TImageList img20x20{QSize(20, 20)};
    TImageList img32x32{QSize(32, 32)};
    TImageList img48x48{QSize(48, 48)};
    TImageList img11x11{QSize(11, 11)};
    TImageList img200x142{QSize(200, 142)};
    TImageList img250x250{QSize(250, 250)};
    TImageList img170x90{QSize(170, 90)};
    TImageList imgDev48x48{QSize(48, 48)};

    const std::vector<std::unique_ptr<TImageMapper>> &PicturesList() const { return FPicturesList; }

    // Index of the picture in its list; 0 (the fallback) when none matches.
    int Get250x250PanelImageIdx(halvec::Epanel_Type panelType, halvec::Epanel_Variant panelVariant) const;
    int Get250x250DeviceImageIdx(halvec::ELoopDevice_Type devType, halvec::ELoopDeviceSub_Type devSubtype) const;
    int Get48x48DeviceImageIdx(halvec::ELoopDevice_Type devType, halvec::ELoopDeviceSub_Type devSubtype) const;
    int Get170x90BaseImageIdx(halvec::ELoopDeviceBase_Type baseType) const;
    // The first mapper of that kind and size whose types hold the type and whose subtypes are
    // empty or hold the subtype; 0 when none.
    int FindImageMapper(const QString &objType, const QString &dimensions, int type, int subtype) const;

    // The resource path of the drawing behind an index of the 16 x 16 list (for rich texts);
    // empty when the index has none.
    static QString Icon16Path(int idx);

private:
    TguiShared();
    void FillIconLists();

    std::vector<std::unique_ptr<TImageMapper>> FPicturesList;
};

// A tool tip of a title, a text and the picture of the 16 x 16 list (none for -1), as the
// program's tool tips show them.
QString BalloonHintText(const QString &title, const QString &text, int imageIdx = -1);

// The key as the panel display shows it; a null character (with a beep) when the display
// cannot show it.
void ValidateLCDCharacter(QChar &key);
// The text as the panel display shows it.
QString ValidateLCDString(const QString &stringa);

// Passes only the characters the panel display can show into the edit, each in the form the
// display shows it. The filter belongs to the edit.
class TLcdKeyFilter : public QObject
{
    Q_OBJECT

public:
    static void Install(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TLcdKeyFilter(QObject *parent) : QObject(parent) {}
};

// Asks for a firmware package to open ("Zirvander Firmware Package (*.bin)", the file must
// exist); empty when cancelled.
QString OpenFwPackFile(QWidget *parent, const QString &caption);

} // namespace zrc
