#pragma once

// The programming package of the ZR652, ZR674 and ZR687 thumb-drive loader: the panel's whole
// programming image (its flash sections, laid out as the panel keeps them, some 16-bit fields
// byte-swapped) in the thumb-drive container. Built from a panel of the model, and imported
// into one.

#include "family/files/prog_file.h"

#include <QDateTime>

namespace zrc {

class TZRPanel;

class TZR652ProgFile : public TZRProgFile
{
public:
    TZR652ProgFile();

    // Builds the image of the panel, stamped with the local time. False with ErrorInfo for no
    // panel; false with ErrorInfo unchanged for a model without an image (the ZR640). Throws
    // EProgramError "Error Creating <section> Section in programming file" when a section does
    // not fit, and the codecs' errors for a panel that lacks a part its image holds.
    bool BuildFromPanel(const TZRPanel *ThePanel);
    bool BuildFromPanel(const TZRPanel *ThePanel, const QDateTime &created);

    // Checks the file against the panel (model, brand, panel ID unless overridden, firmware
    // major and minor) and every section against the size the model gives it and every
    // loop-device record against the loops and addresses the model has, before anything
    // changes; a file refused on any of these leaves the panel as it was, with the reason in
    // ErrorInfo. Pages with a wrong check byte are left out and listed in ErrorInfo, one line
    // each; the result stays true.
    bool ImportToPanel(TZRPanel *ThePanel, bool overridePanelId);
};

} // namespace zrc
