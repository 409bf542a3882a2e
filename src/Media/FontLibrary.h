#pragma once

#include "Model/RemoteCustomFont.h"

#include <QCoro/QCoroTask>
#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

// One selectable font: its key, the name shown to the operator, the heading
// pickers list it under, and the family asked of the web-font service (none
// for system designs and uploaded fonts).
struct FontLibraryOption {
    Q_GADGET
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString group MEMBER group CONSTANT)
    // The web-font family, or "" when there is none.
    Q_PROPERTY(QString googleFamilyText READ googleFamilyText CONSTANT)

public:
    QString googleFamilyText() const { return googleFamily.value_or(QString()); }

    QString value;
    QString label;
    QString group;
    std::optional<QString> googleFamily;

    bool operator==(const FontLibraryOption&) const = default;
};

// The one store of the fonts an event's screens and print templates may name.
//
// Screens store a font as a key: "system", "serif", "rounded", "mono", "gf-"
// and a catalogue slug, "gf-dyn-" and a family a template names that is not
// catalogued, or "custom-" and the id of a font uploaded to the account; any
// other text counts as "system". Templates name families instead, which the
// template lookups resolve through FontFamilyRegistry.
//
// Lookups never wait: until a face is registered they answer with a system
// font, and `revision` rises once it is, so observers draw again. The loading
// operations download faces into the fonts folder ("Vorquillane/Fonts" under
// Application Support), register them with the font database and enter them
// into the tables. They fail silently: a font that cannot be loaded keeps
// falling back, and the next call that asks for it tries again.
//
// Threads: the instance is used on the GUI thread only. templateFamily(),
// templateFace(), templateFont() and weight() are safe from any thread.
class FontLibrary : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(QList<FontLibraryOption> customOptions READ customOptions NOTIFY customOptionsChanged)

public:
    using Option = FontLibraryOption;
    // The largest font file read; a longer answer is dropped there.
    static constexpr qint64 fontFileLimit = 20 * 1024 * 1024;

    // `fontsDirectory` empty means the fonts folder under Application Support.
    explicit FontLibrary(QString fontsDirectory = QString(), QObject* parent = nullptr);
    ~FontLibrary() override;
    static FontLibrary& shared();

    // --- The catalogue.
    static const QList<Option>& systemOptions();
    static const QList<Option>& googleOptions();
    // The families the template editor's font picker offers as built in.
    static const QStringList& templateBuiltinNames();

    // Raised by one after every change that can alter a lookup's answer.
    qint64 revision() const { return m_revision; }
    // The account's uploaded fonts, in the order of its list.
    const QList<Option>& customOptions() const { return m_customOptions; }
    // systemOptions, googleOptions, then customOptions; made on each call.
    QList<Option> allOptions() const;
    // The name to show for a key.
    QString label(const QString& key) const;

    // --- Lookups.
    // The font of the shared library for a screen font key (GUI thread).
    static QFont font(const QString& key, double size, QFont::Weight weight);
    // The same lookup in this library.
    QFont keyFont(const QString& key, double size, QFont::Weight weight) const;
    // The face of a template text, without a size: the one resolution that
    // the editor's canvas, the print, the guest's thumbnails and texts and the
    // font picker all draw with, so they show the same face.
    //
    // The family is the registered family of `family`; else "Georgia" for
    // "Georgia" (with a serif stand-in where it is not installed); else
    // `family` itself when the font database holds it; else the system font.
    // Of the family's upright faces the one nearest `weight` is taken as
    // CSS matches weights: the weight itself; for 400 to 500 the heavier
    // faces up to 500, then the lighter ones, then the heavier ones past 500;
    // below 400 the lighter faces first; above 500 the heavier ones first.
    // The font carries that face's own weight, so a family without a face
    // of the weight asked for is never thickened or thinned artificially.
    static QFont templateFace(const std::optional<QString>& family, QFont::Weight weight);
    // The weight of the face nearest `wanted` among `faces` (by the rule
    // above); `wanted` itself when there are none.
    static int nearestFaceWeight(int wanted, const QList<int>& faces);
    // templateFace() at `size` pixels.
    static QFont templateFont(const std::optional<QString>& family, double size, QFont::Weight weight);
    // The family name under which the template font `family` was registered,
    // or nothing: for an absent or empty name, for "system", and for a font
    // not registered (yet).
    static std::optional<QString> templateFamily(const std::optional<QString>& family);
    // Records that the template font `family` is available under
    // `registeredFamily` (the name the font database gave it).
    static void registerTemplateFamily(const QString& family, const QString& registeredFamily);
    // A CSS numeric weight as a font weight: absent (or not a number) counts
    // as 400; cut toward zero, then up to 199 extra-light (infinitely low
    // included), light up to 399, then regular, medium, demi-bold, bold and
    // extra-bold by hundreds, 900 and more (infinity included) black.
    static QFont::Weight weight(std::optional<double> value);

    // The registered family of a key, when its face is registered.
    std::optional<QString> registeredFamily(const QString& key) const;
    // The keys being loaded now.
    const QSet<QString>& loadingKeys() const { return m_loading; }
    QString fontsDirectory() const;

    // --- Loading; each ends when all the work it started has ended.
    // Loads the faces of web-font and uploaded-font keys that are neither
    // registered nor loading, all at once (uploaded ones after refreshing the
    // account's list).
    QCoro::Task<> prepare(QStringList keys);
    // Loads the faces that template families name: catalogued families by
    // their key, then (after refreshing the account's list, when some name is
    // not catalogued) uploaded fonts by name and any other family as a
    // "gf-dyn-" key. "Georgia", "system" and empty names need nothing.
    QCoro::Task<> prepareTemplateFonts(QStringList families);
    // Fetches the account's list of uploaded fonts: "station/fonts" with the
    // station code on a sharing station, else "device/fonts" with the device
    // token; with neither, nothing is asked.
    QCoro::Task<> refreshCustomFonts();
    // Loads and registers one uploaded font whatever its format (saved as
    // ".otf" for "opentype", else ".ttf") and enters it under "name:" and its
    // name; true once it is registered. Only http(s) addresses are read.
    QCoro::Task<bool> loadUploadedFont(RemoteCustomFont font);

    // File names in the fonts folder: a web font's file per weight, and an
    // uploaded font's file. Catalogued keys keep their own text; keys made of
    // outside text ("gf-dyn-", "custom-") are named by their SHA-256, so no
    // family or id can leave the folder.
    static QString webFontFileName(const QString& key, qint64 weight);
    static QString uploadedFontFileName(const QString& key, const QString& format);
    // The stylesheet address for a family and a query form suffix, on the
    // host of the user default "webFontHost"; none when it is not a valid URL.
    static std::optional<QUrl> stylesheetURL(const QString& family, const QString& suffix);

Q_SIGNALS:
    void revisionChanged();
    void customOptionsChanged();

private:
    // Searched by key and by family when loading: googleOptions, then the
    // rows only templates reach ("gf-rubik").
    static const QList<Option>& loadableOptions();
    QCoro::Task<> load(QString key);
    QCoro::Task<> loadGoogle(QString key, QString family);
    QCoro::Task<> loadCustom(QString key);
    QCoro::Task<bool> loadFontFile(QString key, RemoteCustomFont font);
    // Fetches `url` into `path` (written whole, and only for a 2xx answer of
    // at most fontFileLimit bytes); false when nothing was written.
    QCoro::Task<bool> download(QUrl url, QString path);
    // Registers a font file; the family name of its first face, if any.
    static std::optional<QString> registerFile(const QString& path);
    void raiseRevision();
    QNetworkAccessManager& network();

    QString m_fontsDirectory;
    qint64 m_revision = 0;
    QList<Option> m_customOptions;
    QHash<QString, RemoteCustomFont> m_customFontFiles;
    QHash<QString, QString> m_familyByKey;
    QSet<QString> m_loading;
    QNetworkAccessManager* m_network = nullptr;
};
