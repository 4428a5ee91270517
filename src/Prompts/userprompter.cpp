/*
 * Holds the installed prompter in an atomic pointer and falls back to a function-local default
 * created on first use.
 */
#include "Prompts/userprompter.h"

#include "Prompts/messageboxprompter.h"

#include <atomic>

namespace {
MessageBoxPrompter& defaultPrompter()
{
    static MessageBoxPrompter prompter;
    return prompter;
}
std::atomic<UserPrompter*> g_installed{nullptr};
} // namespace

UserPrompter& UserPrompter::current()
{
    UserPrompter* p = g_installed.load();
    return p ? *p : defaultPrompter();
}

UserPrompter* UserPrompter::install(UserPrompter* p)
{
    return g_installed.exchange(p);
}
