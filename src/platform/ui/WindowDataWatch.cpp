#include "platform/ui/WindowDataWatch.h"

#include "platform/win/ObjectLifetime.h"

#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* kWatchName = "orvexWindowDataWatch";
} // namespace

CWindowDataWatch::CWindowDataWatch(QWidget* window) : QObject(window), m_window(window)
{
    setObjectName(QString::fromLatin1(kWatchName));
}

CWindowDataWatch::~CWindowDataWatch()
{
    if (m_listener)
        RemoveObjectGoingListener(m_listener);
    if (m_changeListener)
        RemoveObjectChangedListener(m_changeListener);
}

CWindowDataWatch* CWindowDataWatch::Of(QWidget* window)
{
    if (!window)
        return nullptr;
    if (auto* watch = window->findChild<CWindowDataWatch*>(QString::fromLatin1(kWatchName), Qt::FindDirectChildrenOnly))
        return watch;
    return new CWindowDataWatch(window);
}

bool CWindowDataWatch::IsGone(const QWidget* window)
{
    const auto* watch =
        window ? window->findChild<CWindowDataWatch*>(QString::fromLatin1(kWatchName), Qt::FindDirectChildrenOnly)
               : nullptr;
    return watch && watch->Gone();
}

void CWindowDataWatch::Add(const void* object)
{
    if (!object || m_gone || Watches(object))
        return;
    m_objects.push_back(object);
    // Listening starts with the first object: a window that watches nothing costs nothing.
    if (!m_listener)
        m_listener = AddObjectGoingListener([this](const void* going) { ObjectGoing(going); });
}

void CWindowDataWatch::Clear()
{
    m_objects.clear();
}

bool CWindowDataWatch::Watches(const void* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void CWindowDataWatch::OnGone(std::function<void()> gone)
{
    if (gone)
        m_handlers.push_back(std::move(gone));
}

void CWindowDataWatch::OnChanged(std::function<void(const void*)> changed)
{
    if (!changed)
        return;
    m_changeHandlers.push_back(std::move(changed));
    // Only a window that takes changes in hears of them.
    if (!m_changeListener)
        m_changeListener = AddObjectChangedListener([this](const void* object) { ObjectChanged(object); });
}

void CWindowDataWatch::ObjectChanged(const void* object)
{
    if (m_gone || !object || !Watches(object))
        return;
    // A handler may tell the user something; the window may have gone meanwhile.
    const std::vector<std::function<void(const void*)>> handlers = m_changeHandlers;
    for (const auto& handler : handlers)
        if (!m_gone)
            handler(object);
}

void CWindowDataWatch::ObjectGoing(const void* object)
{
    if (m_gone || !object || !Watches(object))
        return;
    m_gone = true;
    m_objects.clear();
    // The window lets go of its data before anything else can reach it through the window.
    const std::vector<std::function<void()>> handlers = std::move(m_handlers);
    m_handlers.clear();
    for (const auto& handler : handlers)
        handler();
    emit Going();
    // A window shown in the frame's client area goes with its frame.
    QWidget* window = m_window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        window = sub;
    window->hide();
    window->setEnabled(false);
    window->deleteLater();
}
