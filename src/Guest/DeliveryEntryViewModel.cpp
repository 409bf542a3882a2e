/*
 * Holds the state of the form where a guest types a phone number or email address, and sends it
 * through the callback in m_onSend. submit() checks the input and starts send(), a coroutine that
 * builds the recipient, waits for the answer, then either shows the returned sentence or emits
 * close. The keyboard kind decides the icon, the wording, the touch keyboard hint and whether the
 * text is rewritten as an international number.
 */
#include "DeliveryEntryViewModel.h"

#include "Guest/TouchKeyboardSetting.h"

#include <QPointer>

#include <QCoro/QCoroTask>

namespace {

bool isDeliveryBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Trims spaces and tabs (not line breaks) from both ends.
QStringView trimmedDeliveryText(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isDeliveryBlank(text[start])) ++start;
    while (end > start && isDeliveryBlank(text[end - 1])) --end;
    // The result is a view into the caller's text, so that text must outlive it.
    return text.sliced(start, end - start);
}

}  // namespace

DeliveryEntryViewModel::DeliveryEntryViewModel(QObject* parent)
    : QObject(parent), m_country(DialCountry::saved()), m_countries(this) {}

void DeliveryEntryViewModel::setIcon(const QString& icon) {
    m_icon = icon;
    emit inputsChanged();
}

void DeliveryEntryViewModel::setPlaceholder(const QString& placeholder) {
    m_placeholder = placeholder;
    emit inputsChanged();
}

void DeliveryEntryViewModel::setKeyboardKind(DeliveryKeyboardKind kind) {
    m_keyboardKind = kind;
    emit inputsChanged();
}

void DeliveryEntryViewModel::setKeyboardKindName(const QString& name) {
    // An unknown name leaves the current kind in place.
    if (const std::optional<DeliveryKeyboardKind> kind = fromRaw<DeliveryKeyboardKind>(name)) setKeyboardKind(*kind);
}

void DeliveryEntryViewModel::setMediaWord(const QString& word) {
    m_mediaWord = word;
    emit inputsChanged();
}

QString DeliveryEntryViewModel::iconName() const {
    return isPhone() ? QStringLiteral("message") : QStringLiteral("mail");
}

QString DeliveryEntryViewModel::title() const {
    return (isPhone() ? tr("Text") : tr("Email")) + tr(" me my ") + m_mediaWord;
}

QString DeliveryEntryViewModel::padSubheadline() const {
    if (m_mediaWord == QLatin1String("photo")) return tr("We'll send a link to all your photos.");
    return tr("We'll send a link to your ") + m_mediaWord + QStringLiteral(".");
}

QString DeliveryEntryViewModel::consentText() const {
    return tr("By tapping Send you agree to receive one text with a link to your ") + m_mediaWord +
           tr(". Message and data rates may apply. Reply STOP to opt out.");
}

void DeliveryEntryViewModel::setValue(const QString& value) {
    m_value = value;
    emit valueChanged();
}

bool DeliveryEntryViewModel::canSend() const { return !trimmedDeliveryText(m_value).isEmpty() && !m_isSending; }

void DeliveryEntryViewModel::setIsFocused(bool focused) {
    m_isFocused = focused;
    emit isFocusedChanged();
}

int DeliveryEntryViewModel::countryIndex() const { return int(DialCountry::all().indexOf(m_country)); }

void DeliveryEntryViewModel::chooseCountry(int row) {
    if (row < 0 || row >= DialCountry::all().size()) return;
    m_country = DialCountry::all().at(row);
    // Saved at once, since the constructor starts a new form with DialCountry::saved().
    DialCountry::save(m_country);
    emit countryChanged();
}

QString DeliveryEntryViewModel::recipientToSend() const { return recipientToSend(m_value, m_keyboardKind, m_country); }

QString DeliveryEntryViewModel::recipientToSend(const QString& value, DeliveryKeyboardKind kind,
                                                const DialCountry& country) {
    if (kind == DeliveryKeyboardKind::email) return value;
    const QStringView typed = trimmedDeliveryText(value);
    // A number already in international form is kept as typed, inner spaces included; only the
    // ends are trimmed.
    if (typed.startsWith(u'+') || typed.startsWith(u"00")) return typed.toString();

    // Every character Unicode counts as a number, kept as it is.
    QList<char32_t> digits;
    for (const char32_t scalar : typed.toUcs4()) {
        if (QChar::isNumber(scalar)) digits.append(scalar);
    }
    // Only one leading zero is dropped. With dial code 49, "030 1234" becomes 301234 and then
    // +49301234.
    if (!digits.isEmpty() && digits.constFirst() == U'0') digits.removeFirst();
    const QString number = QString::fromUcs4(digits.constData(), digits.size());
    // More than ten digits that begin with the dial code are taken to include it already. With
    // code 1, the eleven digits 15555550100 only gain a plus, while the ten digits 5555550100
    // become +15555550100.
    if (number.startsWith(country.dial) && digits.size() > 10) return QStringLiteral("+") + number;
    return QStringLiteral("+") + country.dial + number;
}

void DeliveryEntryViewModel::submit() {
    // Repeats the canSend() conditions, so a submit that bypasses the button is held to them too,
    // and also needs a callback to be set.
    if (trimmedDeliveryText(m_value).isEmpty() || m_isSending || !m_onSend) return;
    send();
}

QCoro::Task<void> DeliveryEntryViewModel::send() {
    QPointer<DeliveryEntryViewModel> self(this);
    // Set before the first wait, so a second submit() during the send is turned away.
    setIsSending(true);
    const Send onSend = m_onSend;   // kept: the screen may go while it runs
    std::optional<QString> failure;
    bool answered = false;
    try {
        failure = co_await onSend(recipientToSend());
        answered = true;
    } catch (...) {
        // The caller's send promises a sentence, not an exception; the guest
        // may simply send again.
    }
    // The form may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!self) co_return;
    if (answered) {
        // No failure sentence means success and clears an earlier message. After an exception this
        // is skipped, so the old message stays and the form remains open.
        m_errorMessage = failure.value_or(QString());
        emit errorMessageChanged();
    }
    // Lowered after success and failure alike, or canSend() would stay false and the guest could
    // not try again.
    setIsSending(false);
    if (answered && m_errorMessage.isEmpty()) emit close();
}

void DeliveryEntryViewModel::setIsSending(bool sending) {
    m_isSending = sending;
    // canSend() depends on this flag as well as on the text, so the value's signal is raised for
    // both.
    emit valueChanged();
}

void DeliveryEntryViewModel::appear() {
    setIsFocused(true);
    TouchKeyboardSetting::setHint(isPhone() ? TouchKeyboardSetting::phone : TouchKeyboardSetting::email);
}

// Takes back the hint set by appear(), which would otherwise outlast this form.
void DeliveryEntryViewModel::disappear() { TouchKeyboardSetting::setHint(TouchKeyboardSetting::none); }
