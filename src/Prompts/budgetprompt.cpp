/*
 * Shows the document's refusal for one more past a budget; an empty refusal means it fits.
 */
#include "Prompts/budgetprompt.h"

#include "Prompts/userprompter.h"

bool budgetprompt::roomForOneMore(ProjectDocument::Budget budget, qsizetype count)
{
    const QString refusal = ProjectDocument::refusalOfOneMore(budget, count);
    if (!refusal.isEmpty())
        UserPrompter::current().showMessage(refusal);
    return refusal.isEmpty();
}
