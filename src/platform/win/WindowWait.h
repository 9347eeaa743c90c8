#pragma once
// The program waits on a window in an inner event loop: a dialog or message box the user answers,
// a file chooser, or the progress window of long work that handles events while it runs. Whatever
// arrives from outside meanwhile (calls on the bus) is handled inside that loop, under the window,
// which may hold pointers into the document; such callers ask WaitedOnWindow first and keep their
// hands off the document while it answers a title.
//
// A wait is a scope: made when the window starts waiting, destroyed when it is done. Waits nest
// (a message box over a dialog) and may end in any order (progress windows).
#include <functional>
#include <string>

class CWindowWait
{
public:
    // title: the window's title as it is when asked (a progress window's title follows its work).
    explicit CWindowWait(std::function<std::string()> title);
    explicit CWindowWait(std::string title);
    ~CWindowWait();
    CWindowWait(const CWindowWait&) = delete;
    CWindowWait& operator=(const CWindowWait&) = delete;

private:
    std::function<std::string()> m_title;

    friend std::string WaitedOnWindow();
};

// The title of the latest window the program waits on; empty when it waits on none. A window
// without a title of its own gives the application's title, so a wait is never taken for none.
std::string WaitedOnWindow();
