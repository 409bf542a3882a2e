/*
 * Turns four kinds of pack asset into one common row and serves those rows to a grid. The row()
 * overloads settle title, detail line and aspect up front, while the address is kept as text and
 * tested by webURL() when it is read. rowHeight() works from the same rows and the same address
 * test as data(), so a predicted height counts a media box just where HasMediaRole reports one.
 */
#include "PackAssetListModel.h"

#include "Core/WebURL.h"

#include <algorithm>

void PackAssetListModel::setRows(const QList<Row>& rows) {
    // Equal rows return early, since a reset makes attached views rebuild their items.
    if (rows == m_rows) return;
    const int before = count();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (count() != before) Q_EMIT countChanged();
}

// Only white space starts a new word: "SLOW-MO clip" becomes "Slow-mo Clip". Lowering comes first,
// so the loop has just the first letters to change.
QString PackAssetListModel::capitalised(const QString& text) {
    QString out = text.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            out[i] = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

double PackAssetListModel::aspectRatio(const QString& orientation) {
    return orientation == QLatin1String("landscape") ? 16.0 / 9.0 : 9.0 / 16.0;
}

QString PackAssetListModel::overlayLine(const RemoteAttractVideoAsset& video) {
    if (!video.overlayText) return QString();
    // Both values go into one arg() call, so a "%2" inside the overlay text is shown as typed and
    // not replaced by the animation.
    return QStringLiteral("Text: \u201C%1\u201D (%2)")
        .arg(*video.overlayText, video.overlayAnimation.value_or(QStringLiteral("bounce")));
}

PackAssetListModel::Row PackAssetListModel::row(const RemoteAttractVideoAsset& video) {
    return {video.id, video.label, overlayLine(video), video.url, aspectRatio(video.orientation)};
}

PackAssetListModel::Row PackAssetListModel::row(const RemoteStartImageAsset& image) {
    return {image.id, capitalised(image.orientation), QString(), image.url, aspectRatio(image.orientation)};
}

PackAssetListModel::Row PackAssetListModel::row(const RemoteCaptureButtonAsset& button) {
    return {button.id, capitalised(button.captureType), QString(), button.url, 1.0};
}

PackAssetListModel::Row PackAssetListModel::row(const RemoteOverlayVideoAsset& video) {
    return {video.id, capitalised(video.orientation), QString(), video.url, aspectRatio(video.orientation)};
}

// The slice is a QObject child of the owner and is deleted with it.
PackAssetSlice* PackAssetListModel::sliceFor(QObject* owner) {
    auto* slice = new PackAssetSlice(owner);
    slice->setAssets(this);
    return slice;
}

// With cardWidth 344 the inner width is 320. At titleHeight 20, a 16:9 card without detail needs
// 24 + 20 + 180 + 8 = 232; a 9:16 card's box would be about 569 high, is capped at 320, and gives
// 372, which the row then takes.
double PackAssetListModel::rowHeight(int first, int length, double cardWidth, double titleHeight,
                                     double detailHeight) const {
    const double inner = std::max(0.0, cardWidth - 24);
    double tallest = 0;
    // The run is cut to the cards that exist, so a last row may be short, and a run past the end
    // has height 0.
    for (int i = std::max(0, first); i < std::min(count(), first + length); ++i) {
        const Row& card = m_rows.at(i);
        double height = 24 + titleHeight;
        if (webURL(card.url)) height += std::min(320.0, inner / card.aspectRatio) + 8;
        if (!card.detail.isEmpty()) height += 8 + detailHeight;
        tallest = std::max(tallest, height);
    }
    return tallest;
}

int PackAssetListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PackAssetListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return QVariant();
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case AssetIdRole: return row.id;
    case TitleRole: return row.title;
    case DetailRole: return row.detail;
    case MediaUrlRole: return webURL(row.url).value_or(QUrl());
    case HasMediaRole: return webURL(row.url).has_value();
    case AspectRatioRole: return row.aspectRatio;
    default: return QVariant();
    }
}

QHash<int, QByteArray> PackAssetListModel::roleNames() const {
    return {{AssetIdRole, "assetId"},   {TitleRole, "title"},         {DetailRole, "detail"},
            {MediaUrlRole, "mediaUrl"}, {HasMediaRole, "hasMedia"},   {AspectRatioRole, "aspectRatio"}};
}
