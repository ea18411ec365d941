#pragma once

// The question the thumb-drive export asks before it builds a programming image whose present
// accounts hold access codes the program does not know (after an installation is reopened,
// every code is unknown: files never keep them). It goes through the user prompt, so the
// window answers it with its widgets and tests with the scripted prompt.

#include "family/files/zr652_prog_file.h"

namespace zrc {

class TZRPanel;

enum class TImageAccessCodesAnswer {
    // Every present account's code is known: build with TUnknownAccessCodes::Refuse.
    AllKnown,
    // The user typed the codes; the accounts now know them: build with Refuse.
    Typed,
    // The user chose the factory codes for those accounts: build with UseFactoryCodes.
    FactoryCodes,
    // The user stopped, or no one could be asked: build nothing.
    Cancelled,
};

// Names the accounts of AccountsWithUnknownAccessCodes in a message box that offers to type
// their codes, to put the factory codes in the image, or to stop. Typing asks each account's
// code on the password keypad (five digits; anything else is asked again); the codes are given
// to the accounts only once all of them were typed, so stopping half-way changes nothing.
// Without a user prompt the answer is Cancelled. No code is ever written to a text or a log.
TImageAccessCodesAnswer AskImageAccessCodes(TZRPanel &panel);

// The image of the panel after the question: true with the image built; false with ErrorInfo
// set (the accounts named when the user stopped or no one could be asked).
bool BuildImageAskingAccessCodes(TZR652ProgFile &image, TZRPanel &panel);

} // namespace zrc
