// The font library's loading: the account's font list, web-font stylesheets
// and files, uploaded font files, and their registration.

#include "FontLibrary.h"

#include "Core/AppPaths.h"
#include "Core/Json.h"
#include "Core/UserDefaults.h"
#include "Core/WebURL.h"
#include "Media/FontFamilyRegistry.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Service/HttpTransfer.h"
#include "Service/ServiceTrust.h"
#include "Service/SharedURLCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <memory>
#include <vector>

namespace font_library_loading {

// Passed to each HTTP request made here, for stylesheets as well as font files; the account's list
// goes through APIClient and is not given this value.
constexpr std::chrono::milliseconds requestTimeout{60000};

// Sent with stylesheet requests only. The web-font service chooses the file format it lists by the
// browser named here, and the files are saved as ".ttf", so a newer browser's text could bring a
// format that does not fit that name.
const QByteArray stylesheetUserAgent =
    "Mozilla/5.0 (Linux; U; Android 4.0.3; ko-kr; LG-L160L Build/IML74K) AppleWebkit/534.30 (KHTML, like Gecko) "
    "Version/4.0 Mobile Safari/534.30";

// The account's font list: {"fonts": [RemoteCustomFont…]}, every key required.
struct FontList {
    QList<RemoteCustomFont> fonts;
    static FontList fromJson(const QJsonObject& object) {
        return {Json::Reader(object).list<RemoteCustomFont>(QStringLiteral("fonts"))};
    }
};

QString sha256Hex(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Keys made of outside text are named by their hash on disk.
QString fileStem(const QString& key) {
    // The whole key is hashed, prefix included, and the prefix is then put in front again in
    // clear. "gf-dyn-A/B" becomes "gf-dyn-" and 64 hex digits, so its slash never reaches the
    // path.
    for (const char* prefix : {"gf-dyn-", "custom-"}) {
        if (key.startsWith(QLatin1String(prefix))) return QLatin1String(prefix) + sha256Hex(key);
    }
    return key;
}

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

// A font file registered in this run, by path and the file's size and time,
// so a file asked for again is not added to the font database twice.
struct RegisteredFile {
    qint64 size = -1;
    QDateTime modified;
    QString family;
};

// Shared by all instances and keyed by canonical path. No lock guards it, so it relies on loading
// staying on the GUI thread.
QHash<QString, RegisteredFile>& registeredFiles() {
    static QHash<QString, RegisteredFile> files;
    return files;
}

// Finds the address inside a stylesheet's url(...): the match ends before a closing parenthesis or
// white space, and a block with only plain http addresses gives no match.
const QRegularExpression& fileURLPattern() {
    static const QRegularExpression pattern(QStringLiteral("https://[^)\\s]+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& weightPattern() {
    static const QRegularExpression pattern(QStringLiteral("font-weight:\\s*(\\d+)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The block's CSS weight: the digits of the first declaration, 400 when there
// is none or they make no whole number.
qint64 blockWeight(const QString& block) {
    const QRegularExpressionMatch match = weightPattern().match(block);
    if (!match.hasMatch()) return 400;
    QString digits;
    // The whole declaration is scanned, which works because the property's name holds no digits:
    // "font-weight: 700" leaves "700". Of a range such as "100 900" the pattern matches just the
    // first number, so it gives 100.
    for (const QChar c : match.captured(0))
        if (c.isDigit()) digits.append(c);
    bool ok = false;
    // A number too large for 64 bits clears ok and so counts as 400.
    const qint64 weight = digits.toLongLong(&ok);
    return ok ? weight : 400;
}

}  // namespace font_library_loading

using namespace font_library_loading;

// The weight keeps the faces of one family apart: "gf-rubik" gives "gf-rubik-400.ttf" and
// "gf-rubik-700.ttf". With one shared name the second face would be taken for already downloaded.
QString FontLibrary::webFontFileName(const QString& key, qint64 weight) {
    return fileStem(key) + QLatin1Char('-') + QString::number(weight) + QStringLiteral(".ttf");
}

QString FontLibrary::uploadedFontFileName(const QString& key, const QString& format) {
    return fileStem(key) + (format == QLatin1String("opentype") ? QStringLiteral(".otf") : QStringLiteral(".ttf"));
}

std::optional<QUrl> FontLibrary::stylesheetURL(const QString& family, const QString& suffix) {
    const QString host =
        UserDefaults::standard().string(QStringLiteral("webFontHost")).value_or(QStringLiteral("fonts.googleapis.com"));
    // The family is outside text: every character that could end it or start
    // another query item is escaped, and its spaces become "+".
    QByteArray part = QUrl::toPercentEncoding(family, " ");
    // Spaces were left out of the escaping just for this step. A plus sign in the family is
    // already "%2B" by now, so the two cannot be confused: "A B+" becomes "A+B%2B".
    part.replace(' ', '+');
    // The suffix is added as it stands, so callers must pass text that is already valid in a
    // query, such as ":wght@400;700".
    const QUrl url(QStringLiteral("https://") + host.trimmed() + QStringLiteral("/css2?family=") +
                       QString::fromLatin1(part) + suffix,
                   QUrl::StrictMode);
    // The host is a user setting and may hold more than a host. "a/b" would give the path
    // "/b/css2", which the comparison turns down.
    if (!url.isValid() || url.host().isEmpty() || url.path() != QLatin1String("/css2")) return std::nullopt;
    return url;
}

QNetworkAccessManager& FontLibrary::network() {
    // Made on first use and owned by the library as its child, so it is deleted with it.
    if (!m_network) {
        ServiceTrust::install();
        m_network = new QNetworkAccessManager(this);
        SharedURLCache::attach(*m_network, QStringLiteral("fonts"));
    }
    ServiceTrust::install();
    return *m_network;
}

// The keys are taken by value because the coroutine still needs them after the caller's statement
// has ended. System keys, empty keys and unknown text are passed over without an error.
QCoro::Task<> FontLibrary::prepare(QStringList keys) {
    QStringList kept;
    bool anyUploaded = false;
    for (const QString& key : keys) {
        if (key.isEmpty()) continue;
        const bool uploaded = key.startsWith(QLatin1String("custom-"));
        if (!uploaded && !key.startsWith(QLatin1String("gf-"))) continue;
        // A key that another call is loading is left to that call; this one does not wait for it.
        if (m_familyByKey.contains(key) || m_loading.contains(key)) continue;
        kept.append(key);
        anyUploaded = anyUploaded || uploaded;
    }
    if (kept.isEmpty()) co_return;
    // The library may be deleted while a coroutine is suspended, so members are touched after a
    // wait only once this pointer has been tested.
    QPointer<FontLibrary> self(this);
    if (anyUploaded) {
        // This must come before the loads: loadCustom finds a font's address and format only in
        // the table filled here.
        co_await refreshCustomFonts();
        if (!self) co_return;
    }
    // The loop below does not test the loading set again, so a key named twice would otherwise be
    // loaded twice at once.
    kept.removeDuplicates();
    std::vector<QCoro::Task<>> children;
    children.reserve(size_t(kept.size()));
    for (const QString& key : std::as_const(kept)) {
        // The key is entered before load() is called because a QCoro task starts running at once.
        // A load that ends without waiting removes its key straight away, and entering it
        // afterwards would leave it marked as loading for good.
        m_loading.insert(key);
        children.push_back(load(key));
    }
    // All the loads are already running, so awaiting them in turn does not make them run one after
    // another. No member is used from here on, so the pointer needs no further test.
    for (QCoro::Task<>& child : children) co_await std::move(child);
}

QCoro::Task<> FontLibrary::load(QString key) {
    QPointer<FontLibrary> self(this);
    if (key.startsWith(QLatin1String("custom-"))) {
        co_await loadCustom(key);
    } else if (key.startsWith(QLatin1String("gf-dyn-"))) {
        // Seven is the length of "gf-dyn-"; the rest of the key is the family as the template
        // wrote it.
        co_await loadGoogle(key, key.mid(7));
    } else {
        const QList<Option>& options = loadableOptions();
        // A "gf-" key without a catalogue row finds nothing and ends here without a request.
        const auto found = std::find_if(options.cbegin(), options.cend(),
                                        [&key](const Option& o) { return o.value == key && o.googleFamily; });
        if (found != options.cend()) co_await loadGoogle(key, *found->googleFamily);
    }
    // Done whether or not a face was registered, so that a later call can try a failed key again.
    if (self) self->m_loading.remove(key);
}

QCoro::Task<> FontLibrary::refreshCustomFonts() {
    QString token;
    QString path;
    if (const std::optional<QString> code = EventStore::stationCode()) {
        token = *code;
        path = QStringLiteral("station/fonts");
    } else if (const std::optional<QString> device = KeychainStore::get(QLatin1String(AuthService::tokenKey))) {
        token = *device;
        path = QStringLiteral("device/fonts");
    } else {
        co_return;
    }
    QPointer<FontLibrary> self(this);
    // Stays empty when the request fails, which differs from a list without fonts: the first keeps
    // the previous options, the second clears them.
    std::optional<FontList> list;
    try {
        list = co_await APIClient::shared().request<FontList>(path, QStringLiteral("GET"), std::nullopt, std::nullopt,
                                                              token);
    } catch (...) {
        // Any failure leaves the previous list.
    }
    if (!self || !list) co_return;

    QHash<QString, RemoteCustomFont> files;
    QList<Option> options;
    for (const RemoteCustomFont& font : std::as_const(list->fonts)) {
        const QString key = QStringLiteral("custom-") + font.id;
        // The same id twice: the first record is the one loaded; both stay
        // in the list of options.
        if (!files.contains(key)) files.insert(key, font);
        options.append({key, font.name, QStringLiteral("Uploaded"), std::nullopt});
    }
    // Both tables are built aside and replaced together before any signal, so an observer never
    // sees options from one list and files from another. Families already registered stay in
    // m_familyByKey even when their font has left the list.
    m_customFontFiles = std::move(files);
    m_customOptions = std::move(options);
    Q_EMIT customOptionsChanged();
    raiseRevision();
}

QCoro::Task<> FontLibrary::prepareTemplateFonts(QStringList families) {
    QStringList names;
    for (const QString& name : families) {
        if (name.isEmpty() || name == QLatin1String("system") || names.contains(name)) continue;
        names.append(name);
    }
    const QList<Option>& options = loadableOptions();
    auto catalogued = [&options](const QString& name) -> const Option* {
        const auto found = std::find_if(options.cbegin(), options.cend(),
                                        [&name](const Option& o) { return o.googleFamily == name; });
        return found != options.cend() ? &*found : nullptr;
    };
    const QString georgia = QStringLiteral("Georgia");

    QStringList keys;
    bool unresolved = false;
    for (const QString& name : std::as_const(names)) {
        // When every name is catalogued or "Georgia", the account's list is not asked for, and
        // uploaded fonts of the same name are not looked up.
        if (const Option* option = catalogued(name)) keys.append(option->value);
        else if (name != georgia) unresolved = true;
    }
    if (unresolved) {
        QPointer<FontLibrary> self(this);
        co_await refreshCustomFonts();
        if (!self) co_return;
        // All names are gone through again, not just the unresolved ones, since an uploaded font
        // may bear a catalogued name or "Georgia"; its key then joins the catalogue key from the
        // first pass. An unknown "Foo" becomes the key of the uploaded "Foo" if there is one, else
        // "gf-dyn-Foo".
        for (const QString& name : std::as_const(names)) {
            const auto uploaded = std::find_if(m_customOptions.cbegin(), m_customOptions.cend(),
                                               [&name](const Option& o) { return o.label == name; });
            if (uploaded != m_customOptions.cend()) keys.append(uploaded->value);
            else if (name == georgia || catalogued(name)) continue;
            else keys.append(QStringLiteral("gf-dyn-") + name);
        }
    }
    co_await prepare(keys);
}

QCoro::Task<bool> FontLibrary::download(QUrl url, QString path) {
    QNetworkRequest request(url);
    // The file is kept in the fonts folder; a copy in the URL cache would
    // only take room.
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // QSaveFile does not create missing folders, so this has to precede the open.
    AppPaths::ensureDirectory(QFileInfo(path).absolutePath());
    // The answer goes to the file as it arrives; a refused one (too long, an
    // error status, a broken transfer) is dropped with the unfinished file.
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) co_return false;
    const HttpOutcome outcome = co_await sendHttpRequest(network(), request, "GET", QByteArray(), requestTimeout,
                                                         fontFileLimit, file.get());
    if (!outcome.ok()) {
        file->cancelWriting();
        co_return false;
    }
    // The commit moves the finished file to its final name. A file found at that path is therefore
    // a complete download, which is why the loaders only test that it exists.
    co_return file->commit();
}

QCoro::Task<> FontLibrary::loadGoogle(QString key, QString family) {
    QPointer<FontLibrary> self(this);
    const QString directory = fontsDirectory();
    // The service refuses a request for a weight the family lacks, so a family without both 400
    // and 700 is asked for again in the plain form.
    for (const QString& suffix : {QStringLiteral(":wght@400;700"), QString()}) {
        const std::optional<QUrl> url = stylesheetURL(family, suffix);
        if (!url) continue;
        QNetworkRequest request(*url);
        request.setRawHeader("User-Agent", stylesheetUserAgent);
        const HttpOutcome answer = co_await sendHttpRequest(network(), request, "GET", QByteArray(), requestTimeout);
        if (!self) co_return;
        if (answer.failure || answer.status != 200) continue;

        // From here on the other form is not tried.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(answer.body);
        if (decoder.hasError()) co_return;

        std::optional<QString> found;
        const QStringList parts = text.split(QStringLiteral("@font-face"));
        // The first part is the text before the first "@font-face" and holds no face: a stylesheet
        // with two blocks splits into three parts.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString& block = parts[i];
            const QRegularExpressionMatch address = fileURLPattern().match(block);
            if (!address.hasMatch()) continue;
            const std::optional<QUrl> fileURL = webURL(address.captured(0));
            if (!fileURL) continue;
            AppPaths::ensureDirectory(directory);
            const QString path = directory + QLatin1Char('/') + webFontFileName(key, blockWeight(block));
            bool fresh = false;
            // A file from an earlier run is used without a download. A second block of the same
            // weight also finds the first one's file, so the first block decides the face.
            if (!isFile(path)) {
                const bool written = co_await download(*fileURL, path);
                if (!self) co_return;
                // One face that fails does not stop the others; a single registered face is enough
                // to enter the family.
                if (!written) continue;
                fresh = true;
            }
            const std::optional<QString> registered = registerFile(path);
            // A new file that is no font goes, so the next load fetches it again.
            if (!registered && fresh) QFile::remove(path);
            if (registered && !found) found = registered;
        }
        // The family is entered by key for screens and by name for templates, and the revision
        // rises once after all faces. When none was registered nothing is entered, so lookups keep
        // falling back.
        if (found) {
            m_familyByKey.insert(key, *found);
            FontFamilyRegistry::shared().setValue(QStringLiteral("name:") + family, *found);
            raiseRevision();
        }
        co_return;
    }
}

QCoro::Task<> FontLibrary::loadCustom(QString key) {
    const auto record = m_customFontFiles.constFind(key);
    if (record == m_customFontFiles.constEnd()) co_return;
    // Copied, because a refresh during the download replaces the table this iterator points into.
    const RemoteCustomFont font = *record;
    if (font.format != QLatin1String("truetype") && font.format != QLatin1String("opentype")) co_return;
    co_await loadFontFile(key, font);
}

// Reads neither the account's list nor the loading set, so it needs no refresh beforehand.
QCoro::Task<bool> FontLibrary::loadUploadedFont(RemoteCustomFont font) {
    const QString key = QStringLiteral("custom-") + font.id;
    co_return co_await loadFontFile(key, std::move(font));
}

QCoro::Task<bool> FontLibrary::loadFontFile(QString key, RemoteCustomFont font) {
    const std::optional<QUrl> url = webURL(font.fileUrl);
    if (!url) co_return false;

    QPointer<FontLibrary> self(this);
    const QString directory = fontsDirectory();
    AppPaths::ensureDirectory(directory);
    const QString path = directory + QLatin1Char('/') + uploadedFontFileName(key, font.format);
    bool fresh = false;
    if (!isFile(path)) {
        const bool written = co_await download(*url, path);
        if (!self || !written) co_return false;
        fresh = true;
    }
    const std::optional<QString> registered = registerFile(path);
    if (!registered) {
        if (fresh) QFile::remove(path);
        co_return false;
    }
    m_familyByKey.insert(key, *registered);
    FontFamilyRegistry::shared().setValue(QStringLiteral("name:") + font.name, *registered);
    raiseRevision();
    co_return true;
}

std::optional<QString> FontLibrary::registerFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return std::nullopt;
    // Different spellings of one path, symbolic links included, lead to the same entry.
    const QString canonical = info.canonicalFilePath();
    const auto known = registeredFiles().constFind(canonical);
    // A file replaced on disk differs in size or time and is registered anew, and its entry is
    // overwritten.
    if (known != registeredFiles().constEnd() && known->size == info.size() && known->modified == info.lastModified())
        return known->family;
    const int id = QFontDatabase::addApplicationFont(canonical);
    if (id < 0) return std::nullopt;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty() || families.first().isEmpty()) {
        // Without a family name no lookup could reach the font, so its registration is given back
        // instead of lingering without an entry.
        QFontDatabase::removeApplicationFont(id);
        return std::nullopt;
    }
    registeredFiles().insert(canonical, {info.size(), info.lastModified(), families.first()});
    return families.first();
}
