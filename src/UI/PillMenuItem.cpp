/*
 * Keeps a menu row's text and symbol name, and announces a real change of either through one
 * signal, which also covers the drawing derived from the symbol.
 */
#include "PillMenuItem.h"

#include "UI/PillIcons.h"

#include <QMetaObject>

PillMenuItem::PillMenuItem(QObject* parent)
    : QObject(parent), m_id(uuidText(QUuid::createUuid())) {}

PillMenuItem::PillMenuItem(QString label, QString systemImage, QObject* parent) : PillMenuItem(parent) {
    m_label = std::move(label);
    m_systemImage = std::move(systemImage);
}

void PillMenuItem::setLabel(const QString& label) {
    if (label == m_label) return;
    m_label = label;
    Q_EMIT itemChanged();
}

void PillMenuItem::setSystemImage(const QString& systemImage) {
    if (systemImage == m_systemImage) return;
    m_systemImage = systemImage;
    Q_EMIT itemChanged();
}

QStringList PillMenuItem::iconPaths() const { return PillIcons::forSystemImage(m_systemImage); }

// The caller finishes first; Qt drops the queued call if the item is destroyed before its turn.
void PillMenuItem::triggerLater() { QMetaObject::invokeMethod(this, &PillMenuItem::trigger, Qt::QueuedConnection); }
