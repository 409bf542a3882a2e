#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What MacFilePickerButton decides: the open dialog's name filters for its
// content types, and reading the chosen file.
//
// Content types are uniform type identifiers ("public.png", "public.jpeg",
// "public.heic", "public.image", "com.apple.quicktime-movie",
// "public.mpeg-4", "public.movie", "public.data" ...); the dialog offers the
// file name patterns they stand for, all files for one it does not know.
//
// pick(url) reads the whole file (on the main thread, as the button does)
// and emits picked(bytes, mimeType(url)). A file that is not a local file or
// cannot be read ends silently: nothing is emitted.
class MacFilePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList contentTypes READ contentTypes WRITE setContentTypes NOTIFY contentTypesChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY contentTypesChanged)
public:
    explicit MacFilePickerModel(QObject* parent = nullptr) : QObject(parent) {}

    const QStringList& contentTypes() const { return m_contentTypes; }
    void setContentTypes(const QStringList& types);
    QStringList nameFilters() const;

    Q_INVOKABLE void pick(const QUrl& url);

    // From the path extension, lower-cased: png → image/png; jpg, jpeg →
    // image/jpeg; heic → image/heic; mov → video/quicktime; mp4 → video/mp4;
    // anything else or none → application/octet-stream.
    static QString mimeType(const QUrl& url);

Q_SIGNALS:
    void contentTypesChanged();
    void picked(const QByteArray& data, const QString& mimeType);

private:
    QStringList m_contentTypes;
};
