#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The boxes MediaTypeCheckboxes draws over its bound text: "All", then
// Photo, GIF, Boomerang and Video, each {word, title, ticked} (the word of
// "All" is empty). A click asks for the text it stores through edited();
// the owner writes it back into `selection`. The rules are
// MediaTypeCheckboxes' (Model).
class MediaTypeCheckboxesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList boxes READ boxes NOTIFY selectionChanged)
public:
    using QObject::QObject;

    const QString& selection() const { return m_selection; }
    void setSelection(const QString& text);
    QVariantList boxes() const;
    Q_INVOKABLE void click(const QString& word);

Q_SIGNALS:
    void selectionChanged();
    void edited(const QString& text);

private:
    QString m_selection;
};
