/*
 * Answers prompts without a screen: each question is appended to its record first, then answered
 * from the front of its own queue, with dialogs and keypads queued separately.
 */
#include "platform/scripted_user_prompt.h"

namespace halvec {

int TScriptedUserPrompt::MessageDialog(const TMessageDialogRequest &request)
{
    FDialogs.push_back(request);
    if (FDialogAnswers.empty())
        return FFallbackDialogAnswer;
    const int answer = FDialogAnswers.front();
    FDialogAnswers.pop_front();
    return answer;
}

int TScriptedUserPrompt::PasswordKeypad(TPasswordKeypadRequest &request)
{
    // Recorded before the answer is written in, so Keypads() shows the question as it was asked.
    FKeypads.push_back(request);
    if (FKeypadAnswers.empty())
        return mrCancel;
    const TKeypadAnswer answer = FKeypadAnswers.front();
    FKeypadAnswers.pop_front();
    if (answer.Result == mrOk) {
        // The keypad never yields more characters than its edit accepts.
        request.PasswordValue = answer.PasswordValue.left(request.PasswordLength);
        // An index outside -1..size-1 leaves the request's own index unchanged.
        if (answer.SelectedComboIndex >= -1 && answer.SelectedComboIndex < request.ComboItems.size())
            request.SelectedComboIndex = answer.SelectedComboIndex;
    }
    return answer.Result;
}

} // namespace halvec
