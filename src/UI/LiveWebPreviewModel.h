#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The decisions of LiveWebPreview: whether a page or the placeholder shows,
// the placeholder's caption, and when the page's web view must load.
//
// - A page shows for an http or https `url`; an empty address, or one of any
//   other scheme (a "file:" address never reads local files), shows the
//   placeholder with `emptyLabel` in upper case.
// - While a page shows, one web view lives; the view calls pageCreated() once
//   it exists, which loads the address and records it with the reload key
//   (the record starts at −1 and no address for every new web view). Later
//   changes are compared with the record once the event loop runs again (so
//   that an address and a key changed together load once), and load again
//   only when the key or the address differs from it. When the page gives way to the placeholder the web view goes, and
//   a later address starts a new record.
// - Each load may take `loadTimeoutMs`: a load still running then is stopped
//   (`stopRequested`), as a request time-out ends it.
//
// GUI thread only.
class LiveWebPreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(int reloadKey READ reloadKey WRITE setReloadKey NOTIFY reloadKeyChanged)
    Q_PROPERTY(QString emptyLabel READ emptyLabel WRITE setEmptyLabel NOTIFY emptyLabelChanged)
    Q_PROPERTY(bool showsPage READ showsPage NOTIFY showsPageChanged)
    Q_PROPERTY(QString placeholderLabel READ placeholderLabel NOTIFY emptyLabelChanged)
    // The placeholder's symbol, its sizes and the gap between its lines.
    Q_PROPERTY(QString placeholderSymbol READ placeholderSymbol CONSTANT)
    Q_PROPERTY(int symbolSize READ symbolSize CONSTANT)
    Q_PROPERTY(int labelSize READ labelSize CONSTANT)
    Q_PROPERTY(int placeholderSpacing READ placeholderSpacing CONSTANT)
    Q_PROPERTY(double placeholderOpacity READ placeholderOpacity CONSTANT)

public:
    static constexpr int loadTimeoutMs = 60000;

    explicit LiveWebPreviewModel(QObject* parent = nullptr);

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url);
    int reloadKey() const { return m_reloadKey; }
    void setReloadKey(int key);
    const QString& emptyLabel() const { return m_emptyLabel; }
    void setEmptyLabel(const QString& label);

    bool showsPage() const;
    QString placeholderLabel() const { return m_emptyLabel.toUpper(); }
    static QString placeholderSymbol() { return QStringLiteral("rectangle.on.rectangle"); }
    static int symbolSize() { return 32; }
    static int labelSize() { return 11; }
    static int placeholderSpacing() { return 8; }
    static double placeholderOpacity() { return 0.3; }

    // The record of the web view's last load (−1 and none before the first).
    int lastLoadedKey() const { return m_lastLoadedKey; }
    std::optional<QUrl> lastLoadedURL() const { return m_lastLoadedURL; }
    // Loads started since the model was made (every web view), for tests.
    int loadCount() const { return m_loadCount; }

    // The web view now exists: its first load.
    Q_INVOKABLE void pageCreated();
    // The web view started or ended a load.
    Q_INVOKABLE void pageLoadingChanged(bool loading);
    void setLoadTimeoutForTesting(int ms) { m_timeout.setInterval(ms); }

Q_SIGNALS:
    void urlChanged();
    void reloadKeyChanged();
    void emptyLabelChanged();
    void showsPageChanged();
    // The web view loads `url` afresh (a reload when it shows it already).
    void loadRequested(const QUrl& url);
    // The running load took too long: the web view stops it.
    void stopRequested();

private:
    void changed(bool showedPage);
    void update();
    void load();

    QUrl m_url;
    int m_reloadKey = 0;
    QString m_emptyLabel;
    bool m_pageExists = false;
    bool m_updatePending = false;
    int m_lastLoadedKey = -1;
    std::optional<QUrl> m_lastLoadedURL;
    int m_loadCount = 0;
    QTimer m_timeout;
};
