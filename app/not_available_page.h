#pragma once

// The page shown for a tree node whose page the program does not have yet: its title, its
// icon and a line saying so. It reads and writes nothing.

#include "ui/frame_page.h"

class QLabel;

namespace zrc {

class TFramePageNotAvailable : public TFramePageSimple
{
    Q_OBJECT

public:
    // title: the English page title; imageIdx: its icon in the 20 x 20 list.
    TFramePageNotAvailable(const char *title, int imageIdx, QWidget *parent = nullptr);

    void CaricaLingua() override;
    void DataToForm() override {}
    void FormToData() override {}
    void ComputeVisibility() override {}

    QLabel *Message() const { return FMessage; }

private:
    const char *FTitle;
    QLabel *FMessage;
};

} // namespace zrc
