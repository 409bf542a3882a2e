#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QQuickItem;

// The states of MacFullWindowCover, the layer that slides a guest sub-screen
// up over the whole window and down again:
//
//   hidden    mounted false, shown false: only the presenting content
//   entering  mounted true,  shown false: laid out below the window, about to slide up
//   presented mounted true,  shown true:  over the whole window, taking input
//   leaving   mounted true,  shown false: sliding down
//
// The presenting screen only sets isPresented. appear() presents at once when
// isPresented is already true; later changes present or dismiss. present()
// mounts below the window at once and slides up on the next turn of the event
// loop; dismiss() slides down and unmounts when the slide is over, unless
// isPresented was set again meanwhile (then the view stays and slides back
// up). Only the latest slide-out unmounts: a slide-out cut short by a new
// presentation and followed by another dismissal waits for the new slide.
//
// GUI thread only.
class MacFullWindowCoverModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPresented READ isPresented WRITE setIsPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(bool mounted READ mounted NOTIFY mountedChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(int slideMilliseconds READ slideMilliseconds CONSTANT)
    // The presented view's distance below its resting place for a layer of
    // `layerHeight`: none while shown, else wholly below the bottom edge.
    Q_PROPERTY(double layerHeight READ layerHeight WRITE setLayerHeight NOTIFY offsetChanged)
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
public:
    // The slide: ease-in-out over 0.38 s.
    static constexpr std::chrono::milliseconds slide{380};
    // How far beyond the layer's height the hidden view lies.
    static constexpr double hiddenMargin = 40;

    explicit MacFullWindowCoverModel(QObject* parent = nullptr);

    bool isPresented() const { return m_isPresented; }
    void setIsPresented(bool presented);
    bool mounted() const { return m_mounted; }
    bool shown() const { return m_shown; }
    int slideMilliseconds() const { return int(slide.count()); }

    double layerHeight() const { return m_layerHeight; }
    void setLayerHeight(double height);
    double offset() const { return m_shown ? 0 : m_layerHeight + hiddenMargin; }

    // The cover came on screen: presents when isPresented is already true.
    Q_INVOKABLE void appear();

    // The item a cover that spans the whole window lies in: the item named
    // "windowCoverHost" in the window of `from` (the application's window
    // keeps one over its content area, under the menu bar); null when that
    // window has none (a screen shown alone).
    Q_INVOKABLE QQuickItem* windowCoverHost(QQuickItem* from) const;

signals:
    void isPresentedChanged();
    void mountedChanged();
    void shownChanged();
    void offsetChanged();

private:
    void present();
    void dismiss();
    void setMounted(bool mounted);
    void setShown(bool shown);

    bool m_isPresented = false;
    bool m_appeared = false;
    bool m_mounted = false;
    bool m_shown = false;
    double m_layerHeight = 0;
    QTimer m_slideIn;
    QTimer m_slideOut;
};
