#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of the screen of a settings category that has no screen of its
// own: the section's title, subtitle and symbol (the section is its index in
// the settings sections' order; an index outside it shows nothing), and the
// words "Coming in a later phase". GUI thread.
class PlaceholderSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(QString title READ title NOTIFY sectionChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY sectionChanged)
    Q_PROPERTY(QString systemImage READ systemImage NOTIFY sectionChanged)
    Q_PROPERTY(QString notice READ notice CONSTANT)
public:
    explicit PlaceholderSettingsModel(QObject* parent = nullptr) : QObject(parent) {}

    int section() const { return m_section; }
    void setSection(int section);
    QString title() const;
    QString subtitle() const;
    QString systemImage() const;
    static QString notice() { return QStringLiteral("Coming in a later phase"); }

Q_SIGNALS:
    void sectionChanged();

private:
    int m_section = -1;
};
