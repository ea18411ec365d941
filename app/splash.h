#pragma once

// The picture shown while the core object and the main window are built. It never waits:
// it is painted once and stays until start-up frees it.

#include <QWidget>

class QLabel;

namespace zrc {

class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 561;
    static constexpr int kHeight = 224;

    explicit TfrmSplash(QWidget *parent = nullptr);

    // Shows the splash centred on the screen and paints it at once.
    void ShowNow();
    bool HasPicture() const;

protected:
    // However it is shown (start-up or the screenshot tool), it shows its picture.
    void showEvent(QShowEvent *event) override;

private:
    void LoadBackgroundImage();

    QLabel *FimgBackground;
};

} // namespace zrc
