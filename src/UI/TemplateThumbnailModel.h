#pragma once

#include "Model/RemoteTemplate.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class LiveFrameStore;
Q_MOC_INCLUDE("Media/LiveFrameStore.h")

// One element of a template as a thumbnail draws it, in points inside the
// fitted box.
struct TemplateThumbnailElement {
    QString kind;
    QRectF box;             // top-left placement, at least 1 x 1
    double rotation = 0;    // degrees clockwise about the box centre
    double opacity = 1;     // 0…1
    // Photo slots: the shape and the preview picture (empty: the fill only).
    bool circle = false;
    double radius = 0;
    QUrl previewUrl;
    // Images: the picture (empty: nothing).
    QUrl imageUrl;
    // Texts.
    QString text;
    double textSize = 0;    // before the minimum of 1
    double lineSpacing = 0; // the drawn lines' pitch: the font's own less 0.1 x size
    QFont font;
    QColor color;
    int horizontalAlignment = Qt::AlignHCenter;
    int verticalAlignment = Qt::AlignVCenter;

    QVariantMap toVariant() const;
};

// The layout of a print template drawn as a live view in whatever space it is
// offered: the template is fitted into the space with its proportions kept
// (a height below 1 counts as 1) and centred; the background and every
// element are placed in the fitted box. Photo slots show the live frames
// when a store is given, else the preview pictures (`slotIndex` modulo their
// count; a negative index shows the fill alone). Only http(s) pictures are
// loaded. GUI thread only.
class TemplateThumbnailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The template (a RemoteTemplate in a variant, from a screen model).
    Q_PROPERTY(QVariant templateValue READ templateValue WRITE setTemplateValue NOTIFY layoutChanged)
    Q_PROPERTY(QStringList previewImageUrls READ previewImageUrls WRITE setPreviewImageUrls NOTIFY layoutChanged)
    Q_PROPERTY(LiveFrameStore* liveFrames READ liveFrames WRITE setLiveFrames NOTIFY liveFramesChanged)
    Q_PROPERTY(QSizeF space READ space WRITE setSpace NOTIFY layoutChanged)
    Q_PROPERTY(QSizeF fittedSize READ fittedSize NOTIFY layoutChanged)
    Q_PROPERTY(QColor backgroundFill READ backgroundFill NOTIFY layoutChanged)
    Q_PROPERTY(QUrl backgroundSource READ backgroundSource NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList elements READ elementsVariant NOTIFY layoutChanged)

public:
    explicit TemplateThumbnailModel(QObject* parent = nullptr);

    // The service's demo photographs: the web origin followed by
    // "/demo-photos/1.jpg" … "/demo-photos/4.jpg".
    static QStringList demoPhotoURLs();

    // The fitted box of a `width` x `height` template in `space`.
    static QSizeF fit(double width, double height, QSizeF space);
    // The thumbnail's elements in a fitted box of `fitted` points.
    static QList<TemplateThumbnailElement> layout(const RemoteTemplate& design, QSizeF fitted,
                                                  const QStringList& previewImageUrls, bool live);
    // A picture address the thumbnail loads: http(s) only, else empty.
    static QUrl pictureAddress(const std::optional<QString>& text);

    QVariant templateValue() const { return QVariant::fromValue(m_template); }
    void setTemplateValue(const QVariant& value);
    void setTemplate(const RemoteTemplate& design);
    const QStringList& previewImageUrls() const { return m_previewImageUrls; }
    void setPreviewImageUrls(const QStringList& urls);
    LiveFrameStore* liveFrames() const { return m_liveFrames; }
    void setLiveFrames(LiveFrameStore* store);
    QSizeF space() const { return m_space; }
    void setSpace(QSizeF space);

    QSizeF fittedSize() const;
    QColor backgroundFill() const;
    QUrl backgroundSource() const { return pictureAddress(m_template.backgroundImageUrl); }
    QVariantList elementsVariant() const;

Q_SIGNALS:
    void layoutChanged();
    void liveFramesChanged();

private:
    RemoteTemplate m_template;
    QStringList m_previewImageUrls;
    QPointer<LiveFrameStore> m_liveFrames;
    QSizeF m_space;
};
