#include "TemplatesManagerViewModel.h"

#include "Core/AppPaths.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype exportNameBytes = 200;

// The sentence of a failed service call.
QString describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.errorDescription();
    } catch (...) {
        return QStringLiteral("Something went wrong. Try again.");
    }
}

bool allFinite(const QJsonValue& value) {
    if (value.isDouble()) return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue& item) { return allFinite(item); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue& item) { return allFinite(item); });
    }
    return true;
}

QString trimmedSpaces(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ') ++start;
    while (end > start && text.at(end - 1) == u' ') --end;
    return text.mid(start, end - start);
}

}  // namespace

TemplatesManagerViewModel::TemplatesManagerViewModel(QObject* parent) : TemplatesManagerViewModel(nullptr, parent) {}

TemplatesManagerViewModel::TemplatesManagerViewModel(EventStore* store, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_templates(new TemplateCardListModel(this)),
      m_overlayFrames(new TemplateCardListModel(this)) {
    connect(m_templates, &TemplateCardListModel::countChanged, this, [this] {
        Q_EMIT countTextChanged();
        Q_EMIT contentStateChanged();
    });
}

TemplatesManagerViewModel::~TemplatesManagerViewModel() = default;

EventStore* TemplatesManagerViewModel::store() const { return m_store; }

void TemplatesManagerViewModel::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

void TemplatesManagerViewModel::setIsLoading(const bool& value) {
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
    Q_EMIT contentStateChanged();
}

TemplatesManagerViewModel::ContentState TemplatesManagerViewModel::contentState() const {
    if (m_isLoading) return ContentState::Loading;
    return m_templates->count() > 0 ? ContentState::Grid : ContentState::Empty;
}

QString TemplatesManagerViewModel::countText() const {
    const int count = m_templates->count();
    return count == 1 ? QStringLiteral("1 template") : QStringLiteral("%1 templates").arg(count);
}

QString TemplatesManagerViewModel::exportFilename(const QString& name) {
    QList<char32_t> kept;
    for (const char32_t c : name.toUcs4())
        if (QChar::isLetterOrNumber(c) || c == U' ' || c == U'-') kept.append(c);
    while (!kept.isEmpty() && kept.first() == U' ') kept.removeFirst();
    // A file name has room for 255 bytes: keep whole characters up to 200.
    qsizetype bytes = 0;
    qsizetype fits = 0;
    for (const char32_t c : kept) {
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes > exportNameBytes) break;
        ++fits;
    }
    QString text = trimmedSpaces(QString::fromUcs4(kept.constData(), fits));
    if (text.isEmpty()) text = QStringLiteral("template");
    return text + QStringLiteral(".json");
}

std::optional<QByteArray> TemplatesManagerViewModel::exportData(const RemoteTemplate& templ) {
    const QJsonObject object = templ.toJson();
    // JSON has no infinity or NaN: QJsonDocument would write null in their
    // place, and the file would no longer hold the template.
    if (!allFinite(object)) return std::nullopt;
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<RemoteTemplate> TemplatesManagerViewModel::findTemplate(const QString& id) const {
    if (std::optional<RemoteTemplate> found = m_templates->find(id)) return found;
    return m_overlayFrames->find(id);
}

void TemplatesManagerViewModel::setDeleteTarget(std::optional<RemoteTemplate> target) {
    const bool had = m_deleteTarget.has_value();
    m_deleteTarget = std::move(target);
    if (had || m_deleteTarget) Q_EMIT deleteTargetChanged();
}

QCoro::Task<> TemplatesManagerViewModel::load() {
    QPointer<TemplatesManagerViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    const quint64 generation = ++m_loadGeneration;
    setIsLoading(true);
    setLoadError(QString());
    auto superseded = [&] { return !self || self->m_loadGeneration != generation; };

    QList<RemoteTemplate> templates;
    QString error;
    try {
        templates = co_await store->fetchTemplates();
    } catch (...) {
        error = describe(std::current_exception());
    }
    if (superseded()) co_return;
    if (!error.isEmpty()) {
        setLoadError(error);
        setIsLoading(false);
        co_return;
    }
    m_templates->setTemplates(templates);

    QList<RemoteTemplate> frames;
    if (store) {
        try {
            frames = co_await store->fetchOverlayFrames(std::nullopt);
        } catch (...) {
            frames.clear();   // the section hides; no message
        }
    }
    if (superseded()) co_return;
    m_overlayFrames->setTemplates(frames);
    setIsLoading(false);
}

QCoro::Task<> TemplatesManagerViewModel::duplicate(RemoteTemplate templ) {
    QPointer<TemplatesManagerViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    std::optional<RemoteTemplate> copy;
    QString error;
    try {
        copy = co_await store->duplicateTemplate(templ);
    } catch (...) {
        error = describe(std::current_exception());
    }
    if (!self) co_return;
    if (!copy) {
        setLoadError(error);
        co_return;
    }
    // The store's copy carries the canvas and its elements only: the source's
    // other fields follow in one update, under the copy's id and name.
    RemoteTemplate whole = templ;
    whole.id = copy->id;
    whole.name = copy->name;
    QString followUpError;
    if (store) {
        try {
            co_await store->updateTemplate(whole);
        } catch (...) {
            followUpError = describe(std::current_exception());
        }
    }
    if (!self) co_return;
    co_await self->load();
    if (self && !followUpError.isEmpty()) self->setLoadError(followUpError);
}

QCoro::Task<> TemplatesManagerViewModel::deleteTemplate(RemoteTemplate templ) {
    QPointer<TemplatesManagerViewModel> self(this);
    QPointer<EventStore> store = m_store;
    setDeleteTarget(std::nullopt);
    if (!store) co_return;
    QString error;
    try {
        co_await store->deleteTemplate(templ.id);
    } catch (...) {
        error = describe(std::current_exception());
    }
    if (!self) co_return;
    if (!error.isEmpty()) {
        setLoadError(error);
        co_return;
    }
    m_templates->remove(templ.id);
    m_overlayFrames->remove(templ.id);
}

void TemplatesManagerViewModel::download(const RemoteTemplate& templ) {
    std::optional<QByteArray> data = exportData(templ);
    if (!data) return;
    setDownloadFilename(exportFilename(templ.name));
    m_downloadDocument = JSONFileDocument{*data};
    setIsExportingDownload(true);
}

void TemplatesManagerViewModel::openTemplate(const QString& id) {
    if (!id.isEmpty()) setOpenTemplateID(id);
}

void TemplatesManagerViewModel::closeEditor() { setOpenTemplateID(QString()); }

void TemplatesManagerViewModel::duplicateTemplate(const QString& id) {
    if (std::optional<RemoteTemplate> templ = findTemplate(id)) duplicate(*templ);
}

void TemplatesManagerViewModel::downloadTemplate(const QString& id) {
    if (std::optional<RemoteTemplate> templ = findTemplate(id)) download(*templ);
}

void TemplatesManagerViewModel::requestDelete(const QString& id) {
    if (std::optional<RemoteTemplate> templ = findTemplate(id)) setDeleteTarget(templ);
}

void TemplatesManagerViewModel::confirmDelete() {
    if (!m_deleteTarget) return;
    deleteTemplate(*m_deleteTarget);
}

void TemplatesManagerViewModel::cancelDelete() { setDeleteTarget(std::nullopt); }

void TemplatesManagerViewModel::templateCreated(const QString& id) {
    setShowCreate(false);
    openTemplate(id);
    load();
}

void TemplatesManagerViewModel::saveDownload(const QUrl& file) {
    setIsExportingDownload(false);
    if (file.isEmpty() || !m_downloadDocument) return;
    if (!file.isLocalFile()) {
        setLoadError(QStringLiteral("Couldn't save the file: choose a file on this computer."));
        return;
    }
    QString error;
    if (!m_downloadDocument->write(file.toLocalFile(), &error)) setLoadError(error);
}

QUrl TemplatesManagerViewModel::proposedDownloadFile(const QUrl& folder) const {
    const QString directory = folder.isLocalFile() ? folder.toLocalFile() : AppPaths::home();
    return QUrl::fromLocalFile(QDir(directory).filePath(m_downloadFilename));
}
