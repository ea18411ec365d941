#pragma once

// The base of every page and editor of the workspace: a frame that tells when it starts and
// stops being shown (also when its window or a host above it is shown or hidden), and knows
// the frame that hosts it.

#include <QFrame>
#include <QPointer>

namespace zrc {

class THalvecFrame : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 400;
    static constexpr int kDesignHeight = 531;

    explicit THalvecFrame(QWidget *parent = nullptr);

    // The host: the installation frame for a page, the page or editor that embeds an editor.
    THalvecFrame *ParentFrame() const { return FparentFrame; }
    void SetParentFrame(THalvecFrame *frame) { FparentFrame = frame; }

signals:
    void OnShow();
    void OnHide();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<THalvecFrame> FparentFrame;
};

} // namespace zrc
