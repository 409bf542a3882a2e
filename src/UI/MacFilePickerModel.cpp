/*
 * Turns content types into dialog filters and a chosen address into bytes, a path or a refusal.
 * pick() chooses by MIME type: a video to be streamed only passes checkSize, while other files go
 * through readChecked, which runs the same check and then reads. Both report an outcome, and
 * refusalMessage turns a failed one into the sentence to show. The limit applies to both ways.
 */
#include "MacFilePickerModel.h"

#include "Core/UserDefaults.h"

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
    // An unknown type gives an empty list, which nameFilters takes as a reason to offer all files.
    return table.value(type);
}

}  // namespace

MacFilePickerModel::MacFilePickerModel(QObject* parent) : QObject(parent), m_limitBytes(defaultLimitBytes()) {}

qint64 MacFilePickerModel::defaultLimitBytes() {
    constexpr qint64 serviceLimit = 25 * 1024 * 1024;
    const qint64 limit = UserDefaults::standard().integer(QStringLiteral("mediaUploadLimitBytes"), serviceLimit);
    // A stored limit of zero or less counts as unset, so the result is always positive.
    return limit > 0 ? limit : serviceLimit;
}

QString MacFilePickerModel::tooBigMessage(qint64 limitBytes) {
    constexpr qint64 megabyte = 1024 * 1024;
    const qint64 whole = limitBytes / megabyte;
    // Whole megabytes are shown without decimals: 26214400 bytes give "25", 1572864 bytes give
    // "1.5".
    const QString amount = whole * megabyte == limitBytes ? QString::number(whole)
                                                          : QString::number(double(limitBytes) / megabyte, 'f', 1);
    return tr("That file is too big (over %1 MB).").arg(amount);
}

QString MacFilePickerModel::emptyMessage() { return tr("That file is empty."); }

QString MacFilePickerModel::unreadableMessage() { return tr("Couldn't read that file."); }

QString MacFilePickerModel::refusalMessage(ReadFile::Outcome outcome, qint64 limit) {
    switch (outcome) {
    case ReadFile::Outcome::read: return {};
    case ReadFile::Outcome::tooBig: return tooBigMessage(limit);
    case ReadFile::Outcome::empty: return emptyMessage();
    case ReadFile::Outcome::unreadable: return unreadableMessage();
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return unreadableMessage();
}

MacFilePickerModel::ReadFile MacFilePickerModel::readChecked(const QString& path, qint64 limit) {
    ReadFile result;
    // The outcome is `read` from here on although nothing has been read yet, so each failure below
    // must overwrite it.
    result.outcome = checkSize(path, limit);
    if (result.outcome != ReadFile::Outcome::read) return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.outcome = ReadFile::Outcome::unreadable;
        return result;
    }
    // Asks for one byte past the limit to notice a file that has grown since the check: with a
    // limit of 100, getting 101 bytes means too big, and the rest stays unread.
    QByteArray data = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        result.outcome = ReadFile::Outcome::unreadable;
        return result;
    }
    // The file may have been emptied between the size check and the read.
    if (data.isEmpty()) {
        result.outcome = ReadFile::Outcome::empty;
        return result;
    }
    if (data.size() > limit) {
        result.outcome = ReadFile::Outcome::tooBig;
        return result;
    }
    result.outcome = ReadFile::Outcome::read;
    result.data = std::move(data);
    return result;
}

MacFilePickerModel::ReadFile::Outcome MacFilePickerModel::checkSize(const QString& path, qint64 limit) {
    // The size comes from the file system; nothing is read before it passes.
    const QFileInfo info(path);
    // A folder or a missing path is not a file and ends here as unreadable.
    if (!info.isFile()) return ReadFile::Outcome::unreadable;
    if (info.size() > limit) return ReadFile::Outcome::tooBig;
    if (info.size() == 0) return ReadFile::Outcome::empty;
    QFile file(path);
    // Opened only to learn whether reading is allowed; the file closes again on return.
    return file.open(QIODevice::ReadOnly) ? ReadFile::Outcome::read : ReadFile::Outcome::unreadable;
}

void MacFilePickerModel::setLimitBytes(qint64 limit) {
    // The default is put in before the comparison, so passing 0 while the default is already in
    // force emits no signal.
    if (limit <= 0) limit = defaultLimitBytes();
    if (limit == m_limitBytes) return;
    m_limitBytes = limit;
    Q_EMIT limitBytesChanged();
}

void MacFilePickerModel::setContentTypes(const QStringList& types) {
    m_contentTypes = types;
    Q_EMIT contentTypesChanged();
}

QStringList MacFilePickerModel::nameFilters() const {
    QStringList patterns;
    for (const QString& type : m_contentTypes) {
        const QStringList known = filePickerPatterns(type);
        // One unknown type lifts the filter for the whole list, as patterns for the others would
        // hide its files: "public.png" with "public.data" offers all files.
        if (known.isEmpty()) return {QStringLiteral("All files (*)")};
        // Types can overlap: "public.png" followed by "public.image" lists *.png once, in its
        // first place.
        for (const QString& pattern : known)
            if (!patterns.contains(pattern)) patterns.append(pattern);
    }
    // Only an empty list of content types gets here without patterns.
    if (patterns.isEmpty()) return {QStringLiteral("All files (*)")};
    return {QStringLiteral("Supported files (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

void MacFilePickerModel::pick(const QUrl& url) {
    if (!url.isLocalFile()) return;
    const QString type = mimeType(url);
    // mimeType gives a video type for mov and mp4 only, so a file with another extension is read
    // whole even when streaming is on.
    if (m_streamsVideos && type.startsWith(QLatin1String("video/"))) {
        const ReadFile::Outcome outcome = checkSize(url.toLocalFile(), m_limitBytes);
        if (outcome == ReadFile::Outcome::read) Q_EMIT pickedFile(url.toLocalFile(), type);
        else Q_EMIT refused(refusalMessage(outcome, m_limitBytes));
        return;
    }
    ReadFile file = readChecked(url.toLocalFile(), m_limitBytes);
    if (file.outcome == ReadFile::Outcome::read) Q_EMIT picked(file.data, type);
    else Q_EMIT refused(refusalMessage(file.outcome, m_limitBytes));
}

QString MacFilePickerModel::mimeType(const QUrl& url) {
    // Only the part after the last dot counts: "clip.final.MOV" gives "mov".
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (extension == QLatin1String("png")) return QStringLiteral("image/png");
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("heic")) return QStringLiteral("image/heic");
    if (extension == QLatin1String("mov")) return QStringLiteral("video/quicktime");
    if (extension == QLatin1String("mp4")) return QStringLiteral("video/mp4");
    return QStringLiteral("application/octet-stream");
}
