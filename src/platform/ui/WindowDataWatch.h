#pragma once
// What a window shows or acts on, watched for going: a project, an element, a result, a data set.
// When any of it goes (NotifyObjectGoing, from the object's destructor: deleted, its project
// removed, its document closed or replaced), the window closes before anything else can reach it:
// it is hidden and disabled at once, so none of its buttons acts any more, and deleted on the next
// turn of the event loop. The window's own code hears of it first (OnGone) and lets go of its
// pointers. A window kept in a modeless registry leaves the registry at once as well.
// An object watched can also tell that it stays but changed what the window is laid out on
// (NotifyObjectChanged): a window that takes such a change in says how (OnChanged).
#include <QObject>

#include <functional>
#include <vector>

class CMElement;
class QWidget;

class CWindowDataWatch : public QObject
{
    Q_OBJECT
public:
    // The watch of window, made (a child of the window) on first use.
    static CWindowDataWatch* Of(QWidget* window);
    // Closes window when any of objects goes (nulls are passed over).
    template <class... T>
    static CWindowDataWatch* Watch(QWidget* window, const T*... objects)
    {
        CWindowDataWatch* watch = Of(window);
        if (watch)
            (watch->Add(objects), ...);
        return watch;
    }
    // True once something that window watches went: the window is on its way out.
    static bool IsGone(const QWidget* window);

    ~CWindowDataWatch() override;

    void Add(const void* object);
    // An element tells of its going as the element: its address as one, whatever it is made of.
    void Add(const CMElement* element) { Add(static_cast<const void*>(element)); }
    // Forgets what is watched: the window is given other data.
    void Clear();
    bool Watches(const void* object) const;
    bool Gone() const { return m_gone; }
    // Called once, before the window closes, when something watched goes.
    void OnGone(std::function<void()> gone);
    // Called when something watched tells of a change, for the window to take it in.
    void OnChanged(std::function<void(const void* object)> changed);

signals:
    // Something watched went; the window is hidden and goes on the next loop turn.
    void Going();

private:
    explicit CWindowDataWatch(QWidget* window);
    void ObjectGoing(const void* object);
    void ObjectChanged(const void* object);

    QWidget* m_window; // the watch is its child
    std::vector<const void*> m_objects;
    std::vector<std::function<void()>> m_handlers;
    std::vector<std::function<void(const void*)>> m_changeHandlers;
    int m_listener = 0;
    int m_changeListener = 0;
    bool m_gone = false;
};
