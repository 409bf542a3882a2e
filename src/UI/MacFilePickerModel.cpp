#include "MacFilePickerModel.h"

#include <QFile>
#include <QFileInfo>

namespace {

// File name patterns of the content types the booth's pickers use.
QStringList filePickerPatterns(const QString& type) {
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("public.png"), {QStringLiteral("*.png")}},
        {QStringLiteral("public.jpeg"), {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}},
        {QStringLiteral("public.heic"), {QStringLiteral("*.heic")}},
        {QStringLiteral("com.compuserve.gif"), {QStringLiteral("*.gif")}},
        {QStringLiteral("public.image"),
         {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.heic"),
          QStringLiteral("*.gif"), QStringLiteral("*.webp"), QStringLiteral("*.bmp"), QStringLiteral("*.tif"),
          QStringLiteral("*.tiff")}},
        {QStringLiteral("com.apple.quicktime-movie"), {QStringLiteral("*.mov")}},
        {QStringLiteral("public.mpeg-4"), {QStringLiteral("*.mp4")}},
        {QStringLiteral("public.movie"),
         {QStringLiteral("*.mov"), QStringLiteral("*.mp4"), QStringLiteral("*.m4v")}},
    };
    return table.value(type);
}

}  // namespace

void MacFilePickerModel::setContentTypes(const QStringList& types) {
    m_contentTypes = types;
    Q_EMIT contentTypesChanged();
}

QStringList MacFilePickerModel::nameFilters() const {
    QStringList patterns;
    for (const QString& type : m_contentTypes) {
        const QStringList known = filePickerPatterns(type);
        if (known.isEmpty()) return {QStringLiteral("All files (*)")};
        for (const QString& pattern : known)
            if (!patterns.contains(pattern)) patterns.append(pattern);
    }
    if (patterns.isEmpty()) return {QStringLiteral("All files (*)")};
    return {QStringLiteral("Supported files (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

void MacFilePickerModel::pick(const QUrl& url) {
    if (!url.isLocalFile()) return;
    QFile file(url.toLocalFile());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return;
    Q_EMIT picked(data, mimeType(url));
}

QString MacFilePickerModel::mimeType(const QUrl& url) {
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (extension == QLatin1String("png")) return QStringLiteral("image/png");
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("heic")) return QStringLiteral("image/heic");
    if (extension == QLatin1String("mov")) return QStringLiteral("video/quicktime");
    if (extension == QLatin1String("mp4")) return QStringLiteral("video/mp4");
    return QStringLiteral("application/octet-stream");
}
