#pragma once

#include <QCoro/QCoroTask>
#include <QFont>
#include <QObject>
#include <QStringList>

#include <optional>

// The template fonts of the application, shared by every screen that draws
// template texts.
//
// For now it keeps the families that templates asked for; fetching and
// registering them arrives with the template font support.
class FontLibrary : public QObject {
    Q_OBJECT

public:
    explicit FontLibrary(QObject* parent = nullptr);
    static FontLibrary& shared();

    // Gets the named template font families ready. Absent, empty and
    // "system" names need nothing.
    QCoro::Task<> prepareTemplateFonts(QStringList families);

    // Families asked for that are not ready yet, in the order first asked.
    const QStringList& pendingFamilies() const { return m_pendingFamilies; }

    // Gets the screen font keys ready: each key with the prefix "gf-" or
    // "custom-" that is neither loaded nor asked for joins `pendingFamilies`;
    // other keys need nothing.
    QCoro::Task<> prepare(QStringList keys);

    // A font for a screen font key: "serif", "rounded" and "mono" give the
    // system font of that design, a key whose font is registered gives that
    // family, any other key ("system" included) the default system font.
    static QFont font(const QString& key, double size, QFont::Weight weight);

    // --- Least form for the template compositor; the font library proper
    // --- (fetching and registering web and custom fonts) completes it.

    // The family name under which the template font `family` was registered,
    // or nothing: for an absent or empty name, for "system", and for a font
    // not registered (yet). Safe from any thread.
    static std::optional<QString> templateFamily(const std::optional<QString>& family);
    // Records that the template font `family` is available under
    // `registeredFamily` (the name the font database gave it).
    static void registerTemplateFamily(const QString& family, const QString& registeredFamily);

    // A numeric weight as a font weight: absent counts as 400; below 200
    // extra-light, then light, regular, medium, demi-bold, bold and black by
    // hundreds, 800 to 899 extra-bold, 900 and more black.
    static QFont::Weight weight(std::optional<double> value);

Q_SIGNALS:
    void pendingFamiliesChanged();

private:
    QStringList m_pendingFamilies;
};
