/*
 * Supplies the texts, option lists and setters for the disclaimer, the standby screen, the start
 * screen and the virtual page. Reads go through body(), with a default text standing in for an
 * unset disclaimer or standby message; writes go through setField by field name, through
 * clearField or through editBody. Fonts, title sizes and the standby switch have a stored form
 * that differs from the shown one, and they are converted on the way in and out, so the body holds
 * the stored form. The list of customizable buttons is derived from the event's capture modes and
 * the gallery mode, and is announced only when it differs from the last one.
 */
#include "EventInterfaceSettingsTabModel.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The value is a fixed key that goes into the settings, while callers pass a translated title, so
// the two must not be swapped.
QVariantMap interfaceOption(const QString& value, const QString& title) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
}

// Texts compared by Unicode code point (QString's < compares UTF-16 units).
bool codePointLess(const QString& a, const QString& b) {
    // The orders differ for characters beyond U+FFFF: U+1F600 begins with the unit 0xD83D and
    // would sort before U+FF01 by units, but sorts after it by code point.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// The body stores "default" where the picker uses "system"; other font names pass through
// unchanged.
QString heroFontShownFor(const QString& stored) {
    return stored == QLatin1String("default") ? QStringLiteral("system") : stored;
}

// The inverse of heroFontShownFor. Both must change together, or a font read and written back
// would end up under another name.
QString heroFontStoredFor(const QString& key) {
    return key == QLatin1String("system") ? QStringLiteral("default") : key;
}

}  // namespace

// Disclaimer.

QString EventInterfaceSettingsTabModel::defaultDisclaimer(const QString& boothType) {
    // Only the exact text "360" gets the wording about videos alone; other booth types, an empty
    // one included, get the general text.
    if (boothType == QLatin1String("360"))
        return QStringLiteral("By using this 360 booth, you agree to let us capture, use, and share your videos from this event.");
    return QStringLiteral("By using this photo booth, you agree to let us capture, use, and share your photos, videos, GIFs, "
                          "and boomerangs from this event.");
}

QString EventInterfaceSettingsTabModel::disclaimerText() const {
    // The default stands in only while the field is unset. A stored empty text is shown as empty.
    return body().disclaimerBody.value_or(defaultDisclaimer(boothType()));
}

void EventInterfaceSettingsTabModel::setDisclaimerBody(const QString& text) {
    // An empty text is passed on as it is, unlike in setStandbyMessage, which clears its field.
    setField(QStringLiteral("disclaimerBody"), text);
}

// Standby screen.

QString EventInterfaceSettingsTabModel::defaultStandbyMessage() {
    return QStringLiteral("The booth is currently closed.\nPlease come back later.");
}

// The stored flag says hidden while the switch says shown, so this getter and its setter both
// invert it.
bool EventInterfaceSettingsTabModel::standbyShowsMessage() const { return !body().standbyScreenMessageHidden; }

void EventInterfaceSettingsTabModel::setStandbyShowsMessage(bool on) {
    setField(QStringLiteral("standbyScreenMessageHidden"), !on);
}

QString EventInterfaceSettingsTabModel::standbyMessageText() const {
    return body().standbyScreenMessage.value_or(defaultStandbyMessage());
}

void EventInterfaceSettingsTabModel::setStandbyMessage(const QString& text) {
    // Emptying the box unsets the field, so standbyMessageText falls back to the default wording
    // instead of showing a blank screen text.
    if (text.isEmpty()) {
        clearField(&InterfaceSettingsUpdate::standbyScreenMessage, QStringLiteral("standbyScreenMessage"));
        return;
    }
    setField(QStringLiteral("standbyScreenMessage"), text);
}

QString EventInterfaceSettingsTabModel::standbyCounter() const {
    const std::optional<QString> message = body().standbyScreenMessage;
    // Counts code points of the stored message, so an emoji such as U+1F600 counts as one and not
    // two. With no message stored the result is "0/100", even though the default text is on show.
    // The limit is only displayed here, not enforced.
    const qsizetype characters = message ? message->toUcs4().size() : 0;
    return QString::number(characters) + QStringLiteral("/100");
}

// Start screen: message and background.

void EventInterfaceSettingsTabModel::resetTextStyle() {
    setField(QStringLiteral("titleColorHex"), QStringLiteral("#FFFFFF"));
    setField(QStringLiteral("subtitleColorHex"), QStringLiteral("#FFFFFF"));
    setField(QStringLiteral("startTitleFontFamily"), QStringLiteral("system"));
    // The size travels as text because the same field holds either "auto" or a number, as in
    // startTitleSizes.
    setField(QStringLiteral("startTitleFontSize"), QStringLiteral("auto"));
}

QString EventInterfaceSettingsTabModel::startBackgroundContent() const {
    const QString mode = body().startScreenBackgroundMode;
    if (mode == QLatin1String("image")) return QStringLiteral("image");
    if (mode == QLatin1String("color")) return QStringLiteral("color");
    // An unknown or empty mode counts as camera, so the result matches one of the values in
    // startBackgroundOptions.
    return QStringLiteral("camera");
}

QVariantList EventInterfaceSettingsTabModel::startBackgroundOptions() {
    return {interfaceOption(QStringLiteral("image"), tr("Image")), interfaceOption(QStringLiteral("color"), tr("Color")),
            interfaceOption(QStringLiteral("camera"), tr("Camera Preview"))};
}

QVariantList EventInterfaceSettingsTabModel::imageFitOptions() {
    return {interfaceOption(QStringLiteral("cover"), tr("Fill with cropping")),
            interfaceOption(QStringLiteral("contain"), tr("Fit within window"))};
}

QStringList EventInterfaceSettingsTabModel::startTitleSizes() {
    return {QStringLiteral("auto"), QStringLiteral("8"),  QStringLiteral("10"), QStringLiteral("12"),
            QStringLiteral("14"),   QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20")};
}

// Start screen: buttons.

bool EventInterfaceSettingsTabModel::galleryShown() const { return body().galleryButtonMode != QLatin1String("none"); }

void EventInterfaceSettingsTabModel::setGalleryShown(bool on) {
    // "none" is the single value that hides the gallery; galleryShown takes any other mode as
    // shown. Switching on writes "device", whatever mode was stored before.
    setField(QStringLiteral("galleryButtonMode"), on ? QStringLiteral("device") : QStringLiteral("none"));
}

QVariantList EventInterfaceSettingsTabModel::buttonPositionOptions() {
    return {interfaceOption(QStringLiteral("bottom"), tr("Bottom")), interfaceOption(QStringLiteral("top"), tr("Top")),
            interfaceOption(QStringLiteral("left"), tr("Left")), interfaceOption(QStringLiteral("right"), tr("Right"))};
}

QString EventInterfaceSettingsTabModel::scaleText(qint64 scale) { return QString::number(scale) + QStringLiteral("%"); }

double EventInterfaceSettingsTabModel::buttonScaleValue() const { return double(body().startScreenButtonIconScale); }

QString EventInterfaceSettingsTabModel::buttonScaleText() const { return scaleText(body().startScreenButtonIconScale); }

void EventInterfaceSettingsTabModel::setButtonScale(double value) {
    // Checked before the cast, because converting a NaN or a double outside the range of qint64 is
    // undefined behaviour. The bound of 1e15 lies well inside that range. The cast then cuts off
    // the fraction, so 99.9 is stored as 99.
    if (!std::isfinite(value) || value > 1e15 || value < -1e15) return;
    setField(QStringLiteral("startScreenButtonIconScale"), qint64(value));
}

void EventInterfaceSettingsTabModel::resetButtons() {
    setField(QStringLiteral("startScreenButtonsPosition"), QStringLiteral("bottom"));
    setField(QStringLiteral("startScreenButtonsGlass"), true);
    setField(QStringLiteral("startScreenButtonIconScale"), qint64(100));
    setField(QStringLiteral("startScreenButtonsCustomLayout"), false);
    // The stored positions go as well as the flag, so turning the custom layout on again does not
    // bring the old places back.
    editBody([](InterfaceSettingsUpdate& body) { body.startScreenButtonPositions.clear(); });
}

// These names also serve as the sort key in customizationOrder. They are not translated, so the
// order of the buttons is the same in each interface language. A key without an entry is returned
// as its own label.
QString EventInterfaceSettingsTabModel::defaultButtonLabel(const QString& key) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("photo"), QStringLiteral("Photo")},          {QStringLiteral("gif"), QStringLiteral("GIF")},
        {QStringLiteral("slowmo"), QStringLiteral("360")},           {QStringLiteral("boomerang"), QStringLiteral("Boomerang")},
        {QStringLiteral("testimonial"), QStringLiteral("Video")},    {QStringLiteral("aiCards"), QStringLiteral("AI Cards")},
        {QStringLiteral("gallery"), QStringLiteral("Gallery")},
    };
    return labels.value(key, key);
}

QList<CaptureMode> EventInterfaceSettingsTabModel::customizationOrder(const QSet<CaptureMode>& modes) {
    // A QSet has no dependable order, so the modes are sorted by label. For photo, gif and slowmo
    // the labels are "Photo", "GIF" and "360", which gives slowmo, gif, photo, since digits come
    // before letters.
    QList<CaptureMode> order(modes.begin(), modes.end());
    std::sort(order.begin(), order.end(), [](CaptureMode a, CaptureMode b) {
        return codePointLess(defaultButtonLabel(rawValue(a)), defaultButtonLabel(rawValue(b)));
    });
    return order;
}

// The gallery is appended after the sorted modes, so it comes last whatever its label. Without an
// editor it is the only key there can be.
QStringList EventInterfaceSettingsTabModel::currentCustomizationKeys() const {
    QStringList keys;
    if (m_editor)
        for (CaptureMode mode : customizationOrder(m_editor->event().captureModes)) keys.append(rawValue(mode));
    if (galleryShown()) keys.append(QStringLiteral("gallery"));
    return keys;
}

void EventInterfaceSettingsTabModel::updateCustomizationKeys() {
    QStringList keys = currentCustomizationKeys();
    // Order counts in this comparison. The early return keeps edits that leave the buttons alone
    // from emitting a signal.
    if (keys == m_customizationKeys) return;
    m_customizationKeys = std::move(keys);
    Q_EMIT customizationKeysChanged();
}

QString EventInterfaceSettingsTabModel::customizationTitle(const QString& key) {
    return defaultButtonLabel(key) + QStringLiteral(" button");
}

QString EventInterfaceSettingsTabModel::buttonLabel(const QString& key) const {
    // value() gives a default entry for an unknown key, so a button that was never customized and
    // one without a label both read as empty.
    return body().captureButtonCustomizations.value(key).label.value_or(QString());
}

QString EventInterfaceSettingsTabModel::buttonImageUrl(const QString& key) const {
    return body().captureButtonCustomizations.value(key).imageUrl.value_or(QString());
}

void EventInterfaceSettingsTabModel::setButtonLabel(const QString& key, const QString& text) {
    editBody([&](InterfaceSettingsUpdate& body) {
        RemoteCaptureButtonCustomization entry;
        // insert replaces the whole entry, so the image address is carried over first; otherwise
        // typing a label would lose the uploaded icon. iconActions does the same the other way
        // round for the label.
        entry.imageUrl = body.captureButtonCustomizations.value(key).imageUrl;
        // An empty text leaves the label unset and not stored as an empty string.
        if (!text.isEmpty()) entry.label = text;
        body.captureButtonCustomizations.insert(key, entry);
    });
}

// Virtual page.

QString EventInterfaceSettingsTabModel::heroTitleSizeText(qint64 stored) {
    // The stored size is four times the shown one, with 0 kept for "auto": 56 reads "14". The
    // division drops a remainder, so 58 reads "14" too.
    if (stored == 0) return QStringLiteral("auto");
    return QString::number(stored / 4);
}

// The inverse of heroTitleSizeText: "14" gives 56. Text that is not a whole decimal number gives
// 0, the same as "auto".
qint64 EventInterfaceSettingsTabModel::heroTitleSizeValue(const QString& text) {
    if (text == QLatin1String("auto")) return 0;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    // Compared with a quarter of the limits, so the multiplication below cannot overflow.
    if (!ok || number > std::numeric_limits<qint64>::max() / 4 || number < std::numeric_limits<qint64>::min() / 4) return 0;
    return number * 4;
}

QString EventInterfaceSettingsTabModel::heroTitleSizeText() const { return heroTitleSizeText(body().virtualHeroTitleSize); }

QStringList EventInterfaceSettingsTabModel::heroTitleSizes() {
    return {QStringLiteral("auto"), QStringLiteral("10"), QStringLiteral("14"), QStringLiteral("18"),
            QStringLiteral("22"),   QStringLiteral("26"), QStringLiteral("30")};
}

void EventInterfaceSettingsTabModel::setHeroTitleSize(const QString& text) {
    setField(QStringLiteral("virtualHeroTitleSize"), heroTitleSizeValue(text));
}

QString EventInterfaceSettingsTabModel::heroFontShown() const { return heroFontShownFor(body().virtualHeroFontFamily); }

QString EventInterfaceSettingsTabModel::heroSubtitleFontShown() const {
    return heroFontShownFor(body().virtualHeroSubtitleFontFamily);
}

void EventInterfaceSettingsTabModel::setHeroFont(const QString& key) {
    setField(QStringLiteral("virtualHeroFontFamily"), heroFontStoredFor(key));
}

void EventInterfaceSettingsTabModel::setHeroSubtitleFont(const QString& key) {
    setField(QStringLiteral("virtualHeroSubtitleFontFamily"), heroFontStoredFor(key));
}

bool EventInterfaceSettingsTabModel::virtualBackgroundShowsImage() const {
    // The virtual page reads the same mode field as the start screen, so a change in one shows in
    // the other. Its own options have no camera, and a stored camera mode simply counts as not an
    // image.
    return body().startScreenBackgroundMode == QLatin1String("image");
}

QVariantList EventInterfaceSettingsTabModel::virtualBackgroundOptions() {
    return {interfaceOption(QStringLiteral("image"), tr("Image")), interfaceOption(QStringLiteral("color"), tr("Color"))};
}
