#pragma once
// The editor's side of the project budgets: a command that would add one more past a
// budget tells the user which and adds nothing, so no project is saved that the reader
// would refuse.

#include "engine/files/projectdocument.h"

namespace budgetprompt {

// True when one more fits beside count; otherwise the budget's message is shown.
bool roomForOneMore(ProjectDocument::Budget budget, qsizetype count);

} // namespace budgetprompt
