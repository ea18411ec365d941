#pragma once

// The programming package of the ZR652, ZR674 and ZR687 thumb-drive loader: the panel's whole
// programming image (its flash sections, laid out as the panel keeps them, some 16-bit fields
// byte-swapped) in the thumb-drive container. Built from a panel of the model, and imported
// into one.

#include "family/files/prog_file.h"

#include <QDateTime>

#include <vector>

namespace zrc {

class TZRPanel;
class TZRPanelUser;

// What the image carries for an account whose access code the program does not know.
// Installation files never keep codes, so after a reopen every code is unknown until it is
// read from the panel or typed; carrying the factory code then would put the panel back to
// factory codes without anyone having chosen it.
enum class TUnknownAccessCodes {
    // The image is not built (false, ErrorInfo naming the accounts).
    Refuse,
    // The factory code goes in their place: only on the user's explicit choice.
    UseFactoryCodes,
};

// The accounts the image carries (installers 0 and 1, users 0 to 7) that are present on the
// panel and whose code the program does not know, in that order.
std::vector<TZRPanelUser *> AccountsWithUnknownAccessCodes(const TZRPanel &panel);

class TZR652ProgFile : public TZRProgFile
{
public:
    TZR652ProgFile();

    // Builds the image of the panel, stamped with the local time. False with ErrorInfo for no
    // panel; false with ErrorInfo unchanged for a model without an image (the ZR640); false
    // with ErrorInfo naming the accounts (never their codes) when a present account's code is
    // unknown and unknownCodes is Refuse. Throws EProgramError "Error Creating <section>
    // Section in programming file" when a section does not fit, and the codecs' errors for a
    // panel that lacks a part its image holds.
    bool BuildFromPanel(const TZRPanel *ThePanel, TUnknownAccessCodes unknownCodes = TUnknownAccessCodes::Refuse);
    bool BuildFromPanel(const TZRPanel *ThePanel, const QDateTime &created,
                        TUnknownAccessCodes unknownCodes = TUnknownAccessCodes::Refuse);

    // Checks the file against the panel (model, brand, panel ID unless overridden, firmware
    // major and minor) and every section against the size the model gives it and every
    // loop-device record against the loops and addresses the model has, before anything
    // changes; a file refused on any of these leaves the panel as it was, with the reason in
    // ErrorInfo. Pages with a wrong check byte are left out and listed in ErrorInfo, one line
    // each; the result stays true.
    bool ImportToPanel(TZRPanel *ThePanel, bool overridePanelId);
};

} // namespace zrc
