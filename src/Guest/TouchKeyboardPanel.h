#pragma once

#include <QObject>

class QTimer;

// The on-screen keyboard's watcher: a 0.2 s refresh timer started once. The
// docked keyboard itself arrives with the touch keyboard.
class TouchKeyboardPanel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static TouchKeyboardPanel& shared();

    // Starts the watcher; does nothing while its timer exists.
    void start();
    bool isStarted() const { return m_timer != nullptr; }

private:
    void refresh();

    QTimer* m_timer = nullptr;
};
