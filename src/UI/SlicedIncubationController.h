#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QQmlIncubationController>

class QQmlEngine;

// Makes what QML builds asynchronously (asynchronous Loaders, a view's
// delegates) in short slices on the GUI thread, running the event loop
// between two slices, so a frame, an input event or a timer waits at most
// about one slice while a batch of delegates is made. The window's own
// controller works in slices of two thirds of a frame, and a frame's sync and
// render right after one make a visible hitch.
class SlicedIncubationController : public QObject, public QQmlIncubationController {
public:
    static constexpr int defaultSliceMs = 2;

    explicit SlicedIncubationController(int sliceMs = defaultSliceMs, QObject* parent = nullptr);

    // Installs a controller owned by `engine` on it. Done before a window is
    // loaded, it stands in place of the one the window would install.
    static SlicedIncubationController* installOn(QQmlEngine& engine, int sliceMs = defaultSliceMs);

    // How many slices have run so far.
    int slicesRun() const { return m_slicesRun; }

protected:
    void incubatingObjectCountChanged(int count) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer m_timer;
    int m_sliceMs;
    int m_slicesRun = 0;
};
