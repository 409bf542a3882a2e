#pragma once

#include "Guest/DialCountryListModel.h"
#include "Model/DeliveryKeyboardKind.h"
#include "Model/DialCountry.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace QCoro {
template <typename T> class Task;
}

// The screen on which a guest types where a link to their media goes: an
// e-mail address, or a mobile number made international with the chosen
// country's calling code. It knows nothing of the service: the caller's
// `onSend` delivers, and answers with a sentence to show when it failed
// (none means success, and the screen asks to close through close()).
//
// Everything runs on the GUI thread; a send is a task bound to this object,
// and while one runs (isSending) further submits are ignored. White space,
// for trimming, means spaces and tabs only.
class DeliveryEntryViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY inputsChanged)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY inputsChanged)
    Q_PROPERTY(QString keyboardKind READ keyboardKindName WRITE setKeyboardKindName NOTIFY inputsChanged)
    Q_PROPERTY(QString mediaWord READ mediaWord WRITE setMediaWord NOTIFY inputsChanged)
    Q_PROPERTY(bool isPhone READ isPhone NOTIFY inputsChanged)
    Q_PROPERTY(QString iconName READ iconName NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
    Q_PROPERTY(QString padSubheadline READ padSubheadline NOTIFY inputsChanged)
    Q_PROPERTY(QString consentText READ consentText NOTIFY inputsChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel CONSTANT)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY valueChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY valueChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isFocused READ isFocused WRITE setIsFocused NOTIFY isFocusedChanged)
    Q_PROPERTY(QString countryFlag READ countryFlag NOTIFY countryChanged)
    Q_PROPERTY(QString countryDialLabel READ countryDialLabel NOTIFY countryChanged)
    Q_PROPERTY(int countryIndex READ countryIndex NOTIFY countryChanged)
    Q_PROPERTY(DialCountryListModel* countries READ countries CONSTANT)
public:
    // Delivers to the recipient text; none when accepted, else the sentence to show.
    using Send = std::function<QCoro::Task<std::optional<QString>>(QString recipient)>;

    // The country starts as DialCountry::saved() at this moment.
    explicit DeliveryEntryViewModel(QObject* parent = nullptr);

    const QString& icon() const { return m_icon; }
    void setIcon(const QString& icon);
    const QString& placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder);
    DeliveryKeyboardKind keyboardKind() const { return m_keyboardKind; }
    void setKeyboardKind(DeliveryKeyboardKind kind);
    QString keyboardKindName() const { return rawValue(m_keyboardKind); }
    void setKeyboardKindName(const QString& name);   // "email" or "phone"; others ignored
    const QString& mediaWord() const { return m_mediaWord; }
    void setMediaWord(const QString& word);
    void setOnSend(Send onSend) { m_onSend = std::move(onSend); }

    bool isPhone() const { return m_keyboardKind == DeliveryKeyboardKind::phone; }
    // "message" in phone mode, "mail" in e-mail mode.
    QString iconName() const;
    // "Text me my <word>" or "Email me my <word>".
    QString title() const;
    QString padSubheadline() const;
    // The phone mode's consent line under the field.
    QString consentText() const;
    QString sendLabel() const { return tr("Send"); }

    const QString& value() const { return m_value; }
    void setValue(const QString& value);
    // The value, trimmed of white space, is not empty, and no send runs.
    bool canSend() const;
    bool isSending() const { return m_isSending; }
    const QString& errorMessage() const { return m_errorMessage; }
    bool isFocused() const { return m_isFocused; }
    void setIsFocused(bool focused);

    const DialCountry& country() const { return m_country; }
    QString countryFlag() const { return m_country.flag(); }
    QString countryDialLabel() const { return QStringLiteral("+") + m_country.dial; }
    int countryIndex() const;
    DialCountryListModel* countries() { return &m_countries; }
    // Picks the country of the menu's row and remembers it for the device at once.
    Q_INVOKABLE void chooseCountry(int row);

    // What a send delivers: e-mail as typed; a phone number in international form.
    QString recipientToSend() const;
    static QString recipientToSend(const QString& value, DeliveryKeyboardKind kind, const DialCountry& country);

    // Send pill and return key: starts a send when canSend holds.
    Q_INVOKABLE void submit();
    // The screen came on screen: focus the field and ask the touch keyboard
    // for the phone pad (phone mode) or letters (e-mail mode).
    Q_INVOKABLE void appear();
    // The screen went away: the touch keyboard's hint goes back to none.
    Q_INVOKABLE void disappear();

signals:
    void inputsChanged();
    void valueChanged();
    void errorMessageChanged();
    void isFocusedChanged();
    void countryChanged();
    // The back button, or a send that succeeded: the caller removes the screen.
    void close();

private:
    QCoro::Task<void> send();
    void setIsSending(bool sending);

    QString m_icon;
    QString m_placeholder;
    DeliveryKeyboardKind m_keyboardKind = DeliveryKeyboardKind::email;
    QString m_mediaWord;
    Send m_onSend;
    QString m_value;
    bool m_isSending = false;
    QString m_errorMessage;
    bool m_isFocused = false;
    DialCountry m_country;
    DialCountryListModel m_countries;
};
