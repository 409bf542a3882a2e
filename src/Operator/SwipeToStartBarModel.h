#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

// The state and geometry of the slide-to-start bar of the event header card.
//
// The handle is `handleSize` across (48 large, 44 small when not given),
// inset 7 (large) or 6 (small) inside a bar handle + 2 × inset high. Its
// travel is max(width − handle − 2 × inset, 1), so a bar narrower than its
// handle still has a travel of 1. `offset` is the handle's distance from
// rest, kept within 0…travel; the progress is offset ÷ travel and the label
// fades as 1 − 1.4 × progress.
//
// A drag (dragChanged with the horizontal translation, then dragReleased)
// moves the handle. Released at or past 85 % of the travel, the bar is
// `done`: the handle goes to the end and `completed` is emitted at once,
// once; `resetDelay` later (0.8 s) the handle returns to rest and `done`
// clears. Released short of that, the handle returns to rest. While `done`
// every drag is ignored. press() is the accessibility action: it emits
// `completed` directly and leaves `done` alone.
//
// `settling` is true whenever the handle is not following a finger, so the
// view animates the moves the model makes on its own. GUI thread only; the
// reset timer belongs to the model and ends with it.
class SwipeToStartBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(bool large READ large WRITE setLarge NOTIFY geometryChanged)
    // 0 when the form's default applies.
    Q_PROPERTY(double handleSize READ handleSize WRITE setHandleSize NOTIFY geometryChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY geometryChanged)
    Q_PROPERTY(double handle READ handle NOTIFY geometryChanged)
    Q_PROPERTY(double inset READ inset NOTIFY geometryChanged)
    Q_PROPERTY(double barHeight READ barHeight NOTIFY geometryChanged)
    Q_PROPERTY(double travel READ travel NOTIFY geometryChanged)
    Q_PROPERTY(double labelSize READ labelSize NOTIFY geometryChanged)
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(double progress READ progress NOTIFY offsetChanged)
    Q_PROPERTY(double labelOpacity READ labelOpacity NOTIFY offsetChanged)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)
    Q_PROPERTY(bool settling READ settling NOTIFY settlingChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY labelChanged)

public:
    static constexpr double completionShare = 0.85;

    explicit SwipeToStartBarModel(QObject* parent = nullptr);

    const QString& label() const { return m_label; }
    void setLabel(const QString& label);
    bool large() const { return m_large; }
    void setLarge(bool large);
    double handleSize() const { return m_handleSize; }
    void setHandleSize(double size);
    double width() const { return m_width; }
    void setWidth(double width);

    double handle() const;
    double inset() const { return m_large ? 7 : 6; }
    double barHeight() const { return handle() + 2 * inset(); }
    double travel() const;
    double labelSize() const;
    double offset() const { return m_offset; }
    double progress() const;
    double labelOpacity() const { return 1 - 1.4 * progress(); }
    bool done() const { return m_done; }
    bool settling() const { return m_settling; }
    // The label without "Swipe to ", every word capitalised.
    QString accessibleName() const;

    Q_INVOKABLE void dragChanged(double translation);
    Q_INVOKABLE void dragReleased();
    Q_INVOKABLE void press();

    void setResetDelay(std::chrono::milliseconds delay);

Q_SIGNALS:
    void labelChanged();
    void geometryChanged();
    void offsetChanged();
    void doneChanged();
    void settlingChanged();
    void completed();

private:
    void setOffset(double offset);
    void setDone(bool done);
    void setSettling(bool settling);

    QString m_label;
    bool m_large = true;
    double m_handleSize = 0;
    double m_width = 0;
    double m_offset = 0;
    bool m_done = false;
    bool m_settling = true;
    QTimer m_reset;
};
