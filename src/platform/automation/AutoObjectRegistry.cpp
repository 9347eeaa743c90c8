/*
 * Keeps the exposed objects of the process in a path-ordered map with two indexes: program object
 * key to path, and guard to paths. Expose hands out one numbered path per live key and builds the
 * object only on first use; Add places an object at any path and indexes its key and guards. When
 * the lifetime listener reports a going object, ObjectGoing kills and unindexes every object
 * guarded by it and queues the object's path. PruneGone later frees the queued numbered objects.
 * The counter m_next only grows, which lets WasHandedOut recognise old numbered paths after their
 * objects are freed.
 */
#include "platform/automation/AutoObjectRegistry.h"

#include <algorithm>

#include "platform/base/Format.h"
#include "platform/win/ObjectLifetime.h"

CAutoObjectRegistry& CAutoObjectRegistry::Instance()
{
    static CAutoObjectRegistry registry;
    return registry;
}

CAutoObjectRegistry::CAutoObjectRegistry()
{
    // The listener captures this; the destructor removes it again through the stored id.
    m_listener = AddObjectGoingListener([this](const void* object) { ObjectGoing(object); });
}

CAutoObjectRegistry::~CAutoObjectRegistry()
{
    RemoveObjectGoingListener(m_listener);
}

std::string CAutoObjectRegistry::Expose(const void* key, const std::function<std::unique_ptr<CAutoObject>()>& make)
{
    // make is not called for a null key.
    if (!key)
        return kNoObjectPath;
    // Only live keys stay in m_byKey, because ObjectGoing unindexes dead ones. A new object at a
    // freed address therefore misses here and gets a new path.
    auto found = m_byKey.find(key);
    if (found != m_byKey.end())
        return found->second;
    std::unique_ptr<CAutoObject> object = make();
    if (!object)
        return kNoObjectPath;
    // Example: the third Expose that gets an object from make returns /Objects/3; the counter
    // moves only after make succeeded.
    const std::string path = Format("/Objects/%lld", m_next++);
    Add(path, std::move(object));
    return path;
}

void CAutoObjectRegistry::Add(const std::string& path, std::unique_ptr<CAutoObject> object)
{
    // Removing first unindexes whatever was at the path, so a replaced object leaves no key or
    // guard entries behind.
    Remove(path);
    if (!object)
        return;
    object->SetPath(path);
    if (object->GetKey())
        m_byKey[object->GetKey()] = path;
    // A guard may map to several paths, one multimap entry each.
    for (const void* guard : object->GetGuards())
        m_byGuard.emplace(guard, path);
    m_objects[path] = std::move(object);
}

void CAutoObjectRegistry::Unindex(CAutoObject* object)
{
    auto key = m_byKey.find(object->GetKey());
    // The key entry is erased only while it still names this object's path, so a mapping since
    // taken over by another path survives.
    if (key != m_byKey.end() && key->second == object->GetPath())
        m_byKey.erase(key);
    for (const void* guard : object->GetGuards()) {
        auto [first, last] = m_byGuard.equal_range(guard);
        // Only entries for this path are erased; other objects that share the guard keep theirs.
        for (auto it = first; it != last;)
            it = it->second == object->GetPath() ? m_byGuard.erase(it) : std::next(it);
    }
}

void CAutoObjectRegistry::Remove(const std::string& path)
{
    auto it = m_objects.find(path);
    if (it == m_objects.end())
        return;
    Unindex(it->second.get());
    m_objects.erase(it);
}

CAutoObject* CAutoObjectRegistry::Find(const std::string& path) const
{
    auto it = m_objects.find(path);
    return it == m_objects.end() ? nullptr : it->second.get();
}

std::vector<std::string> CAutoObjectRegistry::ChildNodes(const std::string& path) const
{
    // Example: for "/" the prefix stays "/". With /Application, /Objects/1 and /Objects/2 stored,
    // the names are Application and Objects.
    const std::string prefix = path == "/" ? path : path + "/";
    std::vector<std::string> names;
    // The map is ordered, so the paths below the prefix lie together.
    for (auto it = m_objects.lower_bound(prefix); it != m_objects.end(); ++it) {
        const std::string& p = it->first;
        if (p.compare(0, prefix.size(), prefix) != 0)
            break;
        // A stored path equal to the prefix names no child and is skipped.
        if (p.size() == prefix.size())
            continue;
        // Only the first component after the prefix is kept: /Objects/7 below "/" yields Objects.
        const size_t slash = p.find('/', prefix.size());
        std::string name =
            p.substr(prefix.size(), slash == std::string::npos ? std::string::npos : slash - prefix.size());
        // Deeper paths share their first component, so each name is added once, in the order it
        // first appears.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

void CAutoObjectRegistry::ObjectGoing(const void* object)
{
    auto [first, last] = m_byGuard.equal_range(object);
    if (first == last)
        return;
    // The paths are copied out first because Unindex erases entries of this same range, which
    // would invalidate the iterators.
    std::vector<std::string> paths;
    for (auto it = first; it != last; ++it)
        paths.push_back(it->second);
    for (const std::string& path : paths) {
        CAutoObject* gone = Find(path);
        if (!gone)
            continue;
        // The object is killed but stays in m_objects, since a member running on it may still use
        // the pointer; m_gone schedules its removal.
        gone->Kill();
        Unindex(gone);
        m_gone.push_back(path);
    }
}

void CAutoObjectRegistry::PruneGone()
{
    // Only the paths that died since the last time are looked at: a call costs nothing more for
    // the many objects that live.
    std::vector<std::string> gone;
    gone.swap(m_gone);
    for (const std::string& path : gone) {
        auto it = m_objects.find(path);
        // Only numbered paths made by Expose are freed. A fixed-path object stays, marked gone,
        // until it is removed or replaced. An entry that has since been replaced by a live object
        // at the same path fails the IsAlive test and is kept.
        if (it != m_objects.end() && !it->second->IsAlive() && path.rfind("/Objects/", 0) == 0)
            m_objects.erase(it); // already unindexed when it died
    }
}

bool CAutoObjectRegistry::WasHandedOut(const std::string& path) const
{
    static const std::string prefix = "/Objects/";
    // At most 18 digits, so n stays within long long.
    if (path.size() <= prefix.size() || path.size() > prefix.size() + 18 || path.compare(0, prefix.size(), prefix) != 0)
        return false;
    long long n = 0;
    for (size_t i = prefix.size(); i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9')
            return false;
        n = n * 10 + (path[i] - '0');
    }
    // A leading zero is refused, so each number has one spelling. Example: with m_next 4,
    // /Objects/3 is true, while /Objects/4 and /Objects/03 are false.
    return path[prefix.size()] != '0' && n < m_next;
}

void CAutoObjectRegistry::Clear()
{
    // The lifetime listener stays registered; later ObjectGoing calls find empty indexes and
    // return at once.
    m_objects.clear();
    m_byKey.clear();
    m_byGuard.clear();
    m_gone.clear();
}
