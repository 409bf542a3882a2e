#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the booth's touch keyboard (BoothKeyboard) shows and does: its rows of
// keys for a kind and the presence of a return action, the one-shot shift,
// and the key metrics for a key height. It never edits text: a press comes
// back as one of the signals insert / backspace / clear / returnKey.
//
// `rows` changes only with the kind or the return action; the shift state
// changes only the shown texts (shownText). GUI thread only.
class BoothKeyboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "phone", "email", "text" or "full"; any other text is "full".
    Q_PROPERTY(QString kind READ kindName WRITE setKindName NOTIFY layoutChanged)
    Q_PROPERTY(bool hasReturnKey READ hasReturnKey WRITE setHasReturnKey NOTIFY layoutChanged)
    Q_PROPERTY(bool startsShifted READ startsShifted WRITE setStartsShifted NOTIFY startsShiftedChanged)
    Q_PROPERTY(bool shifted READ shifted NOTIFY shiftedChanged)
    // Points; 0 or less means none given.
    Q_PROPERTY(double maxWidth READ maxWidth WRITE setMaxWidth NOTIFY maxWidthChanged)
    Q_PROPERTY(double effectiveMaxWidth READ effectiveMaxWidth NOTIFY maxWidthChanged)
    Q_PROPERTY(bool isPhonePad READ isPhonePad NOTIFY layoutChanged)
    // One list per row, left to right; each key a map with: role ("character",
    // "delete", "shift", "return"), text (what a character key inserts before
    // the shift rule), label (what it shows before the shift rule), symbol (a
    // platform symbol name or ""), width (points at key height 54, 0 when the
    // key stretches), highlighted (the return key of the phone pad; the shift
    // key's look follows `shifted`).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY layoutChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY layoutChanged)

public:
    enum class Kind { phone, email, text, full };
    Q_ENUM(Kind)

    static constexpr double referenceKeyHeight = 54;
    static constexpr double rowSpacing = 8;
    static constexpr double keySpacing = 8;

    explicit BoothKeyboardModel(QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QString kindName() const;
    void setKindName(const QString& name);
    bool hasReturnKey() const { return m_hasReturnKey; }
    void setHasReturnKey(bool has);
    bool startsShifted() const { return m_startsShifted; }
    void setStartsShifted(bool shifted);
    bool shifted() const { return m_shifted; }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width);
    double effectiveMaxWidth() const;
    bool isPhonePad() const { return m_kind == Kind::phone; }
    const QVariantList& rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }

    // The keyboard came on screen: the shift state starts over.
    Q_INVOKABLE void appear();
    // A tap on the key at `row`, `index`; a long press (0.7 s) on it.
    Q_INVOKABLE void tap(int row, int index);
    Q_INVOKABLE void longPress(int row, int index);

    // The text a character key shows (and inserts) in the current shift state:
    // upper case when shifted and the text is one letter. `shifted` is passed
    // so that a QML binding follows it.
    Q_INVOKABLE static QString shownText(const QString& text, bool shifted);

    // The symbol and light look a key shows in the current shift state: the
    // shift key is "shift.fill" and light while shifted.
    Q_INVOKABLE static QString shownSymbol(const QVariantMap& key, bool shifted);
    Q_INVOKABLE static bool shownHighlighted(const QVariantMap& key, bool shifted);
    // The text a key shows: a character key's label after the shift rule,
    // nothing for a symbol key.
    Q_INVOKABLE static QString shownLabel(const QVariantMap& key, bool shifted);

    // Key metrics for the key height h (points).
    Q_INVOKABLE static double fontSize(double keyHeight);      // max(22, 0.42 h)
    Q_INVOKABLE static double cornerRadius(double keyHeight);  // max(12, 0.22 h)
    // A fixed key's width: its width at h = 54 grown with taller keys, never shrunk.
    Q_INVOKABLE static double keyWidth(double referenceWidth, double keyHeight);
    // The keyboard's height for its rows at key height h.
    Q_INVOKABLE double keyboardHeight(double keyHeight) const;

    // The ten digit keys and the three letter rows.
    static const QStringList& digits();
    static const QStringList& rowQ();
    static const QStringList& rowA();
    static const QStringList& rowZ();

Q_SIGNALS:
    void layoutChanged();
    void startsShiftedChanged();
    void shiftedChanged();
    void maxWidthChanged();
    void insert(const QString& text);
    void backspace();
    void clear();
    void returnKey();

private:
    void rebuild();
    void setShifted(bool shifted);
    QVariantMap keyAt(int row, int index) const;

    Kind m_kind = Kind::full;
    bool m_hasReturnKey = false;
    bool m_startsShifted = false;
    bool m_shifted = false;
    double m_maxWidth = 0;
    QVariantList m_rows;
};
