#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The sizes of one key (KeyCap) at a key height: font max(22, 0.42 h), corner
// radius max(12, 0.22 h), and a fixed key's width grown in proportion once
// keys are taller than 54 points (never below its width at 54). A key
// without a width (0) stretches.
class KeyCapModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double keyHeight READ keyHeight WRITE setKeyHeight NOTIFY changed)
    Q_PROPERTY(double referenceWidth READ referenceWidth WRITE setReferenceWidth NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY changed)
    Q_PROPERTY(bool stretches READ stretches NOTIFY changed)
    Q_PROPERTY(double width READ width NOTIFY changed)
public:
    using QObject::QObject;

    double keyHeight() const { return m_keyHeight; }
    void setKeyHeight(double height);
    double referenceWidth() const { return m_referenceWidth; }
    void setReferenceWidth(double width);
    double fontSize() const;
    double cornerRadius() const;
    bool stretches() const { return m_referenceWidth <= 0; }
    double width() const;

Q_SIGNALS:
    void changed();

private:
    double m_keyHeight = 54;
    double m_referenceWidth = 0;
};
