#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include "Core/UuidText.h"
#include <QtQml/qqmlregistration.h>

// One row of a PillMenu: its text, the symbol name that picks its drawing
// (PillIcons::forSystemImage) and the action it runs when picked
// (`triggered`). Each item has an id of its own, made with it.
class PillMenuItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId CONSTANT)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY itemChanged)
    Q_PROPERTY(QString systemImage READ systemImage WRITE setSystemImage NOTIFY itemChanged)
    Q_PROPERTY(QStringList iconPaths READ iconPaths NOTIFY itemChanged)
public:
    explicit PillMenuItem(QObject* parent = nullptr);
    PillMenuItem(QString label, QString systemImage, QObject* parent = nullptr);

    QString itemId() const { return m_id; }
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QString systemImage() const { return m_systemImage; }
    void setSystemImage(const QString& systemImage);
    QStringList iconPaths() const;

    // Runs the item's action now, or on a later turn of the event loop.
    Q_INVOKABLE void trigger() { Q_EMIT triggered(); }
    Q_INVOKABLE void triggerLater();

Q_SIGNALS:
    void itemChanged();
    void triggered();

private:
    QString m_id;
    QString m_label;
    QString m_systemImage;
};
