#pragma once

// A user prompt without a screen: it records every question and answers from a queue of
// prepared answers (or the fallback answer when the queue is empty). Tests and headless runs
// install it with SetUserPrompt.

#include "platform/user_prompt.h"

#include <deque>
#include <vector>

namespace halvec {

class TScriptedUserPrompt : public IUserPrompt
{
public:
    struct TKeypadAnswer
    {
        int Result = mrCancel;
        QString PasswordValue;
        int SelectedComboIndex = -1;
    };

    void QueueDialogAnswer(int modalResult) { FDialogAnswers.push_back(modalResult); }
    void QueueKeypadAnswer(TKeypadAnswer answer) { FKeypadAnswers.push_back(std::move(answer)); }
    // Answer given when no prepared answer is left (default: mrNone for dialogs, Cancel for
    // the keypad, so an unexpected question never confirms anything).
    void SetFallbackDialogAnswer(int modalResult) { FFallbackDialogAnswer = modalResult; }

    int MessageDialog(const TMessageDialogRequest &request) override;
    int PasswordKeypad(TPasswordKeypadRequest &request) override;
    void SetBusy(bool busy) override { FBusyChanges.push_back(busy); }

    const std::vector<TMessageDialogRequest> &Dialogs() const { return FDialogs; }
    const std::vector<TPasswordKeypadRequest> &Keypads() const { return FKeypads; }
    const std::vector<bool> &BusyChanges() const { return FBusyChanges; }

private:
    std::deque<int> FDialogAnswers;
    std::deque<TKeypadAnswer> FKeypadAnswers;
    int FFallbackDialogAnswer = mrNone;
    std::vector<TMessageDialogRequest> FDialogs;
    std::vector<TPasswordKeypadRequest> FKeypads;
    std::vector<bool> FBusyChanges;
};

// Installs a prompt for the lifetime of the guard and puts the previous one back afterwards.
class TUserPromptGuard
{
public:
    explicit TUserPromptGuard(IUserPrompt *prompt) : FPrevious(UserPrompt()) { SetUserPrompt(prompt); }
    ~TUserPromptGuard() { SetUserPrompt(FPrevious); }
    TUserPromptGuard(const TUserPromptGuard &) = delete;
    TUserPromptGuard &operator=(const TUserPromptGuard &) = delete;

private:
    IUserPrompt *FPrevious;
};

} // namespace halvec
