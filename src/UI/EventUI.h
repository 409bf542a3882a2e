#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The UI kit's fixed palette and the application font, for QML. Only what the
// booth's gate screens use so far; the UI kit completes it.
class EventUI : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QString lexendFamily READ lexendFamily CONSTANT)
public:
    explicit EventUI(QObject* parent = nullptr) : QObject(parent) {}

    static QColor ink();
    static QString lexendFamily() { return QStringLiteral("Lexend"); }

    // The Lexend face at `size` points and a QFont weight (Font.Bold ...).
    Q_INVOKABLE static QFont lexend(double size, int weight = QFont::Normal);
};
