#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The print copies chooser: a count from 1 to maxCopies stepped by a minus
// and a plus button, and a "Print" pill. It only chooses the number: the
// caller prints on print(copies) and removes the screen on print or close().
//
// The count starts at 1 and changes only through the steppers, whose
// enabled states keep it within 1 and maxCopies; a maxCopies lowered below
// the count later does not correct the count (plus is then disabled, and
// "Print" passes the count as shown).
class PrintCopiesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int maxCopies READ maxCopies WRITE setMaxCopies NOTIFY copiesChanged)
    Q_PROPERTY(int copies READ copies NOTIFY copiesChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY copiesChanged)
    Q_PROPERTY(bool canDecrease READ canDecrease NOTIFY copiesChanged)
    Q_PROPERTY(bool canIncrease READ canIncrease NOTIFY copiesChanged)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY viewSizeChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY viewSizeChanged)
    Q_PROPERTY(double countFontSize READ countFontSize NOTIFY viewSizeChanged)
    Q_PROPERTY(double printPillGap READ printPillGap NOTIFY viewSizeChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString printLabel READ printLabel CONSTANT)
public:
    explicit PrintCopiesViewModel(QObject* parent = nullptr) : QObject(parent) {}

    int maxCopies() const { return m_maxCopies; }
    void setMaxCopies(int maxCopies);
    int copies() const { return m_copies; }
    // Plain decimal digits.
    QString countText() const { return QString::number(m_copies); }
    bool canDecrease() const { return m_copies >= 2; }
    bool canIncrease() const { return m_copies < m_maxCopies; }
    Q_INVOKABLE void decrease();
    Q_INVOKABLE void increase();

    // The view's own size: wider than high is landscape (a square is portrait).
    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);
    bool isLandscape() const { return m_viewSize.width() > m_viewSize.height(); }
    // The count's Lexend size: 120 in landscape, 130 in portrait.
    double countFontSize() const { return isLandscape() ? 120 : 130; }
    // Space between the stepper row and the "Print" pill: 40 / 56.
    double printPillGap() const { return isLandscape() ? 40 : 56; }

    QString title() const { return tr("How many copies?"); }
    QString subtitle() const { return tr("Each print comes out in a few seconds."); }
    QString printLabel() const { return tr("Print"); }

signals:
    void copiesChanged();
    void viewSizeChanged();
    // "Print" with the count as shown; the screen stays until the caller hides it.
    void print(int copies);
    // The back button.
    void close();

private:
    int m_maxCopies = 1;
    int m_copies = 1;
    QSizeF m_viewSize;
};
