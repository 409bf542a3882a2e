#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The font of TemplateFontText: a template text element's family, CSS weight
// and size (already scaled by the caller) turned into a font through the font
// library's template lookup. Setting a family asks the library to get it
// ready; until it is registered the text shows in the system font (or
// Georgia), and each rise of the library's revision looks the font up again.
// GUI thread only.
class TemplateFontTextModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The template family name; empty when the element names none.
    Q_PROPERTY(QString family READ family WRITE setFamily NOTIFY familyChanged)
    // The element's CSS numeric weight; undefined when it has none.
    Q_PROPERTY(QVariant weight READ weight WRITE setWeight NOTIFY fontChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY fontChanged)
    Q_PROPERTY(QFont font READ font NOTIFY fontChanged)

public:
    explicit TemplateFontTextModel(QObject* parent = nullptr);

    const QString& family() const { return m_family; }
    void setFamily(const QString& family);
    const QVariant& weight() const { return m_weight; }
    void setWeight(const QVariant& weight);
    double size() const { return m_size; }
    void setSize(double size);
    QFont font() const;

Q_SIGNALS:
    void familyChanged();
    void fontChanged();

private:
    QString m_family;
    QVariant m_weight;
    double m_size = 17;
};
