#pragma once

#include "Model/BoothEvent.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class WelcomeScreenEditorModel;

// The title or the subtitle of the start screen as the text element panel
// edits it: three fields of the edited record (text, colour, font), read
// afresh from the store on every get and written back, one field per write,
// through the editor. Made by WelcomeScreenEditorModel; GUI thread only.
class TextElementBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by WelcomeScreenEditorModel.")
    // The element's name ("Title", "Subtitle") and the panel's heading, in capitals.
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    // The readout of the colour as read: a text that is not a colour reads as
    // white, so it shows "#FFFFFF".
    Q_PROPERTY(QString hexReadout READ hexReadout NOTIFY changed)
    // The font's place in the font menu (rounded, system, serif, monospaced).
    Q_PROPERTY(int fontIndex READ fontIndex NOTIFY changed)
    // The font menu's entries: "Rounded", "System", "Serif", "Monospaced".
    Q_PROPERTY(QStringList fontTitles READ fontTitles CONSTANT)

public:
    struct Fields {
        QString BoothEvent::*text;
        QString BoothEvent::*colorHex;
        BrandFont BoothEvent::*font;
    };

    TextElementBinding(WelcomeScreenEditorModel* editor, QString title, Fields fields);

    QString title() const { return m_title; }
    QString heading() const { return m_title.toUpper(); }
    QString text() const;
    QColor color() const;
    QString hexReadout() const;
    int fontIndex() const;
    static QStringList fontTitles();

    Q_INVOKABLE void setText(const QString& text);
    // Stored as "#RRGGBB"; the colour's opacity is dropped.
    Q_INVOKABLE void setColor(const QColor& color);
    // An index outside the font menu changes nothing.
    Q_INVOKABLE void setFont(int index);

signals:
    void changed();

private:
    WelcomeScreenEditorModel* m_editor;
    QString m_title;
    Fields m_fields;
};
