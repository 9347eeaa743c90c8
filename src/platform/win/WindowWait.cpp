/*
 * Keeps a list of the live CWindowWait scopes in the order they were made. WaitedOnWindow reports
 * the title of the latest one still alive.
 */
#include "platform/win/WindowWait.h"

#include "platform/win/StringTable.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
std::mutex g_mutex;

std::vector<const CWindowWait*>& Waits()
{
    // A function-local static exists before the first wait regardless of static initialisation
    // order.
    static std::vector<const CWindowWait*> waits;
    return waits;
}
} // namespace

CWindowWait::CWindowWait(std::function<std::string()> title) : m_title(std::move(title))
{
    std::lock_guard lock(g_mutex);
    Waits().push_back(this);
}

CWindowWait::CWindowWait(std::string title) : CWindowWait([title = std::move(title)] { return title; }) {}

CWindowWait::~CWindowWait()
{
    std::lock_guard lock(g_mutex);
    // Removed by identity, so waits may end in any order.
    Waits().erase(std::remove(Waits().begin(), Waits().end(), this), Waits().end());
}

std::string WaitedOnWindow()
{
    std::function<std::string()> latest;
    {
        std::lock_guard lock(g_mutex);
        if (Waits().empty())
            return {};
        // The title function is copied and called only after unlocking, so a title that makes or
        // ends a wait cannot deadlock on g_mutex.
        latest = Waits().back()->m_title;
    }
    std::string title = latest ? latest() : std::string();
    // One line is enough to name the window (a message box's text may run over several).
    title = title.substr(0, title.find('\n'));
    return title.empty() ? GetAppTitle() : title;
}
