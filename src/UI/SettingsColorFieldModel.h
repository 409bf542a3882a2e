#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What SettingsColorField decides: the hexadecimal reading of a text, the
// field's text kept together with the bound colour, the swatch's colour, the
// palette's mark and the swatch's accessible name.
//
// `hex` is the caller's colour text as the row receives it (a binding, never
// written here); every change the row wants is announced by edited(value),
// always "#" and six upper-case hex digits, and the caller writes it back.
// `text` is the row's own view state: what the hex field holds.
//
// Keeping them together:
//  - appear(): text = hex in upper case (each time the row comes on screen);
//  - whenever text changes after that (typing, or one of these rules): when
//    it has a reading that differs from hex in upper case, edited(reading);
//    otherwise nothing (partial or wrong entries are left alone, silently);
//  - whenever hex changes after appear(): when text's reading already equals
//    the new hex in upper case, text stays as typed; otherwise text = the new
//    hex in upper case;
//  - returnPressed(): text = hex in upper case.
//
// Main thread only.
class SettingsColorFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString hex READ hex WRITE setHex NOTIFY hexChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY labelChanged)
    Q_PROPERTY(QColor color READ color NOTIFY hexChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY hexChanged)
    Q_PROPERTY(QStringList palette READ palette CONSTANT)
public:
    explicit SettingsColorFieldModel(QObject* parent = nullptr) : QObject(parent) {}

    // Spaces and tabs trimmed from both ends (line breaks stay), every "#"
    // removed; exactly six ASCII hex digits left → "#" and them in upper
    // case. Anything else has no reading (three-digit shorthand included).
    static std::optional<QString> reading(QStringView text);

    // The 14 preset colours, in grid order (seven to a row).
    static const QStringList& palette();

    const QString& hex() const { return m_hex; }
    void setHex(const QString& hex);
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const QString& label() const { return m_label; }
    void setLabel(const QString& label);

    // "<label>, choose a colour".
    QString accessibleName() const;
    // The swatch's and the well's colour: white for a text that does not hold
    // six characters once its outer "#" are removed.
    QColor color() const;
    // The palette entry equal to hex in upper case, or -1.
    int selectedIndex() const;

    Q_INVOKABLE void appear();
    Q_INVOKABLE void returnPressed();
    // A click on a palette cell: edited(that colour), whatever hex holds.
    Q_INVOKABLE void choosePaletteColor(int index);
    // A colour picked in the well: edited("#RRGGBB" of it).
    Q_INVOKABLE void chooseWellColor(const QColor& color);

Q_SIGNALS:
    void hexChanged();
    void textChanged();
    void labelChanged();
    void edited(const QString& value);

private:
    void textDidChange();

    QString m_hex;
    QString m_text;
    QString m_label;
    bool m_appeared = false;
};
