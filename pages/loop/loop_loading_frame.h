#pragma once

// The loading tabs under the loop page's lists: "Load" (the physical loop's activation
// points, stand-by and alarm currents and AC loading), "Wiring" (its wire length, the largest
// wire resistance it tolerates and a wire of the database that fits), "Leds" (the remote LEDs
// it feeds) and "Global Load" (the logic loop that holds it). The figures come from
// CalculateLoopLoading; the widget only shows them. The four entries (alarm percentage, wire
// length, remote LEDs and their current) are stored in the physical loop as soon as they
// change, and the figures follow.

#include "family/zr_loop_loading.h"

#include <QTabWidget>

#include <array>

class QLabel;
class QProgressBar;
class QSpinBox;

namespace zrc {

class TZRPanel;

class TFrameLoopLoading : public QTabWidget
{
    Q_OBJECT

public:
    // Tab order.
    enum TTab { tsPhisicalLoopLoad, tsPhisicalLoopWiring, tsRemoteLeds, tsLogicalLoopLoad };
    // Icons of the 20 x 20 list.
    static constexpr int kImgLoadGood = 42;
    static constexpr int kImgWiring = 43;
    static constexpr int kImgGlobalGood = 44;
    static constexpr int kImgLeds = 45;
    static constexpr int kImgWarning = 40;
    static constexpr int kImgOverload = 79;

    // One line of figures: the value, its bar and its percentage with the marks.
    struct SLine
    {
        QLabel *caption = nullptr;
        QLabel *value = nullptr;
        QProgressBar *bar = nullptr;
        QLabel *percent = nullptr;
    };
    enum TLine { lnPoints, lnStby, lnAlarm, lnAc, lnWire, lnGlobalPoints, lnGlobalStby, lnGlobalAlarm,
                 lnGlobalWire, lnGlobalAc, kLineCount };

    explicit TFrameLoopLoading(QWidget *parent = nullptr);

    // The physical loop shown (relative index within its logic loop); a null panel shows
    // nothing. Call DataToForm afterwards.
    void LinkLoop(TZRPanel *panel, int logicLoopIdx, int phisicalLoopIdx);
    void CaricaLingua();
    // The entries from the physical loop, then the figures.
    void DataToForm();
    // The entries into the physical loop.
    void FormToData();
    // Works the figures out from the model again and shows them.
    void CalcolaLoopLoading();
    // Entries are editable unless the page forbids it (in real time).
    void SetEntriesEnabled(bool enabled);

    const SLoopLoading &Result() const { return FResult; }
    // The tab's icon in the 20 x 20 list.
    int TabImage(TTab tab) const { return FTabImages[tab]; }

    QSpinBox *seAlarmPercentage() const { return FseAlarmPercentage; }
    QSpinBox *seWireLength() const { return FseWireLength; }
    QSpinBox *seRemoteLedsNumber() const { return FseRemoteLedsNumber; }
    QSpinBox *seRemoteLedsCurrent() const { return FseRemoteLedsCurrent; }
    const SLine &Line(TLine line) const { return FLines[line]; }
    QLabel *lblPhisLoopAlarmCurrent() const { return FLines[lnAlarm].caption; }
    QLabel *lblPhisLoopMaxWireRes() const { return FlblPhisLoopMaxWireRes; }
    QLabel *lblPhisLoopMaxWireResValue() const { return FlblPhisLoopMaxWireResValue; }
    QLabel *lblPhisLoopSuggWireFromDbValue() const { return FlblPhisLoopSuggWireFromDbValue; }

signals:
    // An entry changed and was stored in the physical loop.
    void EntryChanged();

private:
    void EntryEdited();
    void ShowFigures();
    void SetTabImage(TTab tab, int image);
    QString MarkedPercent(const SLoadFigure &figure, const char *secondMark) const;
    void ShowLine(TLine line, const QString &value, const SLoadFigure &figure, const char *secondMark);

    TZRPanel *FPanel = nullptr;
    int FLogicLoop = -1;
    int FPhisicalLoop = -1;
    bool FLoading = false;
    SLoopLoading FResult;
    std::array<SLine, kLineCount> FLines{};
    std::array<int, 4> FTabImages{{kImgLoadGood, kImgWiring, kImgLeds, kImgGlobalGood}};
    QSpinBox *FseAlarmPercentage;
    QSpinBox *FseWireLength;
    QSpinBox *FseRemoteLedsNumber;
    QSpinBox *FseRemoteLedsCurrent;
    QLabel *FlblAlarmPercentage;
    QLabel *FlblWireLength;
    QLabel *FlblRemoteLedsNumber;
    QLabel *FlblRemoteLedsCurrent;
    QLabel *FlblPhisLoopMaxWireRes;
    QLabel *FlblPhisLoopMaxWireResValue;
    QLabel *FlblPhisLoopSuggWireFromDb;
    QLabel *FlblPhisLoopSuggWireFromDbValue;
};

} // namespace zrc
