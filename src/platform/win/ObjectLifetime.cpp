/*
 * Keeps two separate lists of listeners, one for objects going and one for objects changed, each a
 * map from handle to callback. Telling walks a snapshot of the handles taken first, so a listener
 * removed during the walk is skipped and one added during it is not called for that object. A
 * per-thread count of live CUnseenObjectsScope silences both lists on that thread.
 */
#include "platform/win/ObjectLifetime.h"

#include <map>
#include <vector>

namespace {
struct Listeners
{
    std::map<int, ObjectGoingListener> map;
    int next = 1;
};
Listeners& All()
{
    static Listeners listeners;
    return listeners;
}
Listeners& Changes()
{
    static Listeners listeners;
    return listeners;
}
thread_local int t_unseen = 0;
} // namespace

CUnseenObjectsScope::CUnseenObjectsScope()
{
    ++t_unseen;
}
CUnseenObjectsScope::~CUnseenObjectsScope()
{
    --t_unseen;
}

namespace {
int Add(Listeners& l, ObjectGoingListener listener)
{
    // Handles start at 1 and only grow, so none is handed out twice and removing an old handle
    // erases nothing new.
    int handle = l.next++;
    l.map.emplace(handle, std::move(listener));
    return handle;
}

void Tell(Listeners& l, const void* object)
{
    if (t_unseen > 0 || l.map.empty())
        return;
    // A listener may remove listeners while we call them: walk a copy of the handles.
    std::vector<int> handles;
    handles.reserve(l.map.size());
    for (const auto& [h, fn] : l.map)
        handles.push_back(h);
    for (int h : handles) {
        auto it = l.map.find(h);
        if (it != l.map.end()) {
            // Copied out of the map so a listener that removes its own entry keeps running.
            ObjectGoingListener fn = it->second;
            fn(object);
        }
    }
}
} // namespace

int AddObjectGoingListener(ObjectGoingListener listener)
{
    return Add(All(), std::move(listener));
}

void RemoveObjectGoingListener(int handle)
{
    All().map.erase(handle);
}

void NotifyObjectGoing(const void* object)
{
    Tell(All(), object);
}

int AddObjectChangedListener(ObjectGoingListener listener)
{
    return Add(Changes(), std::move(listener));
}

void RemoveObjectChangedListener(int handle)
{
    Changes().map.erase(handle);
}

void NotifyObjectChanged(const void* object)
{
    Tell(Changes(), object);
}
