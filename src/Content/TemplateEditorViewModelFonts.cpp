// The editing model's uploaded fonts.

#include "TemplateEditorViewModel.h"

#include "Media/FontLibrary.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QPointer>
#include <QUrl>

namespace {

// An APIError supplies its own description; the what() text of another exception is wrapped as a
// decoding error first, so both kinds end up with text made by errorDescription().
QString fontFailureText(const std::exception& error) {
    if (const auto* api = dynamic_cast<const APIError*>(&error)) return api->errorDescription();
    return APIError::decoding(QString::fromUtf8(error.what())).errorDescription();
}

// Runs unattended after registerFont() has returned, so it holds guarded pointers and its own copy
// of the font instead of references that could dangle across the wait.
QCoro::Task<> registerFontInBackground(QPointer<TemplateEditorViewModel> model, QPointer<FontLibrary> library,
                                   RemoteCustomFont font) {
    if (!library) co_return;
    const bool registered = co_await library->loadUploadedFont(font);
    if (!registered || !model) co_return;
    // The set is read after the wait, not before, so names added by other fonts that finished
    // registering in the meantime are kept.
    TemplateEditorViewModel::FontNames names = model->registeredFontNames();
    names.insert(font.name);
    model->setRegisteredFontNames(names);
}

}  // namespace

void TemplateEditorViewModel::registerFont(const RemoteCustomFont& font) {
    if (m_registeredFontNames.contains(font.name)) return;
    if (font.fileUrl.isEmpty() || !QUrl(font.fileUrl, QUrl::StrictMode).isValid()) return;
    registerFontInBackground(QPointer<TemplateEditorViewModel>(this), QPointer<FontLibrary>(&fonts()), font);
}

QCoro::Task<> TemplateEditorViewModel::uploadFont(QByteArray data, QString filename) {
    QPointer<TemplateEditorViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    std::optional<RemoteCustomFont> uploaded;
    std::optional<QString> failure;
    try {
        uploaded = co_await store->uploadFont(std::move(data), std::move(filename));
    } catch (const std::exception& error) {
        failure = fontFailureText(error);
    }
    // The model can be destroyed during the upload. The results sit in locals, so nothing touches
    // a member before this check.
    if (!self) co_return;
    if (!uploaded) {
        setSaveError(failure);
        co_return;
    }
    // Takes the list as it is now, so a font added or deleted while this upload ran is not undone.
    QList<RemoteCustomFont> list = m_customFonts;
    list.append(*uploaded);
    setCustomFonts(list);
    registerFont(*uploaded);
}

// Takes the font by value because callers may pass an element of m_customFonts, which can change
// during the wait.
QCoro::Task<> TemplateEditorViewModel::deleteFont(RemoteCustomFont font) {
    QPointer<TemplateEditorViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    std::optional<QString> failure;
    try {
        co_await store->deleteFont(font.id);
    } catch (const std::exception& error) {
        failure = fontFailureText(error);
    }
    if (!self) co_return;
    if (failure) {
        setSaveError(failure);
        co_return;
    }
    QList<RemoteCustomFont> list = m_customFonts;
    // Matches by id, not by position, since rows may have shifted during the request; if the font
    // has already gone, nothing is removed.
    list.removeIf([&font](const RemoteCustomFont& f) { return f.id == font.id; });
    setCustomFonts(list);
}
