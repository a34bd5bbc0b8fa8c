#pragma once

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <functional>

// Listens, as a screen reader does, to what is told about one object while
// the spy lives, and hands each event to `heard`. The platform's
// accessibility is switched on as a screen reader switches it on; Qt's
// public interface has no switch of its own, so this is done as Qt's own
// tests do it. One spy at a time.
class AccessibleEventSpy {
public:
    AccessibleEventSpy(QObject* watched, std::function<void(QAccessibleEvent*)> heard)
        : m_watched(watched), m_heard(std::move(heard)),
          m_platform(QGuiApplicationPrivate::platformIntegration()->accessibility())
    {
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&record);
        if (m_platform) {
            m_wasActive = m_platform->isActive();
            m_platform->setActive(true);
        }
    }
    ~AccessibleEventSpy()
    {
        if (m_platform) {
            m_platform->setActive(m_wasActive);
        }
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
    }
    AccessibleEventSpy(const AccessibleEventSpy&) = delete;
    AccessibleEventSpy& operator=(const AccessibleEventSpy&) = delete;

    bool listening() const { return QAccessible::isActive(); }

private:
    static void record(QAccessibleEvent* event)
    {
        if (s_current && event->object() == s_current->m_watched) {
            s_current->m_heard(event);
        }
    }

    static inline AccessibleEventSpy* s_current = nullptr;
    QObject* m_watched;
    std::function<void(QAccessibleEvent*)> m_heard;
    QPlatformAccessibility* m_platform;
    bool m_wasActive = false;
    QAccessible::UpdateHandler m_previous = nullptr;
};
