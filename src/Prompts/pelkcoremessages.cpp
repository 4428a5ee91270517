// The model's message operations show their text through the prompter, a widget
// seam; they are defined here, with the windows, not in the engine library.
#include "engine/model/pelkcore.h"
#include "Prompts/userprompter.h"

void PelkCore::SHOW_MESSAGEBOX_MESSAGE(QString msg)
{
    UserPrompter::current().showMessage(msg);
}

void PelkCore::ADD_MESSAGE(QString msg)
{
    UserPrompter::current().showMessage(msg);
}
