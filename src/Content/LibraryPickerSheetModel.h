#pragma once

#include "Content/LibraryPickerEntry.h"
#include "Content/LibraryPickerKind.h"
#include "Content/LibraryPickerShownModel.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// What a library picker's loader hands back: the library's entries and its
// category names, in the service's order.
struct LibraryPickerLibrary {
    QList<LibraryPickerEntry> entries;
    QStringList categories;
};

// The texts and sizes that differ by what a sheet picks.
struct LibraryPickerKindStyle {
    QString headerTitle;
    QString headerSubtitle;
    QString searchPrompt;
    QString ownChip;
    QString emptyText;
    QString pickText;
    double gridMinimum = 0;
    double previewHeight = 0;
    QColor previewFill;
    bool extraLayer = false;  // a "#F5F5F5" layer behind the thumbnail
    double thumbPadding = 0;
    bool overPhoto = false;
    double playButtonTop = 0;
    double variantListWidth = 0;
    int variantColumns = 1;
    double variantThumbHeight = 0;
    double variantThumbPadding = 0;
    bool preselectsPreferred = false;

    static LibraryPickerKindStyle of(LibraryPickerKind kind);
};

// LibraryPickerSheet's state and every decision it shows: the browsing view
// (chips, search, the `shown` cards) and the detail view of one entry (its
// variants, the selected one's preview size, the footer lines and the pick
// button). The sheet talks to no service: its owner hands in a loader, its
// own designs and the callbacks, performs the pick, and reports progress
// and errors back through setBusy and setErrorText; the sheet never closes
// itself.
//
// Lifecycle: appear() starts a showing from the initial state and awaits the
// loader once; disappear() ends it, and a load still running then writes
// nothing (nor after the model is gone). A failed load gives an empty library
// and the failure sentence wherever the list is empty.
//
// Card playback (only while `animated`): entering a card plays it, leaving
// it stops it only when it is the one playing, the play button toggles it;
// one card plays at a time.
//
// GUI thread only.
class LibraryPickerSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the row or tab that opens the sheet")
    Q_PROPERTY(LibraryPickerKinds::LibraryPickerKind kind READ kind CONSTANT)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle CONSTANT)
    Q_PROPERTY(QString searchPrompt READ searchPrompt CONSTANT)
    Q_PROPERTY(double gridMinimum READ gridMinimum CONSTANT)
    Q_PROPERTY(double previewHeight READ previewHeight CONSTANT)
    Q_PROPERTY(QColor previewFill READ previewFill CONSTANT)
    Q_PROPERTY(bool extraLayer READ extraLayer CONSTANT)
    Q_PROPERTY(double thumbPadding READ thumbPadding CONSTANT)
    Q_PROPERTY(bool overPhoto READ overPhoto CONSTANT)
    Q_PROPERTY(double playButtonTop READ playButtonTop CONSTANT)
    Q_PROPERTY(double variantListWidth READ variantListWidth CONSTANT)
    Q_PROPERTY(int variantColumns READ variantColumns CONSTANT)
    Q_PROPERTY(double variantThumbHeight READ variantThumbHeight CONSTANT)
    Q_PROPERTY(double variantThumbPadding READ variantThumbPadding CONSTANT)
    Q_PROPERTY(bool animated READ animated CONSTANT)
    Q_PROPERTY(LibraryPickerShownModel* shown READ shownModel CONSTANT)

    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY viewChanged)
    Q_PROPERTY(bool inDetail READ inDetail NOTIFY viewChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY viewChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY viewChanged)
    // Each chip: {value, text}.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY viewChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY viewChanged)
    Q_PROPERTY(bool showsMessage READ showsMessage NOTIFY viewChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY viewChanged)

    // Each variant cell: {variantId, caption, hasPhotos, photos, templateValue,
    // strip, posterVideo, posterImage}.
    Q_PROPERTY(QVariantList variants READ variants NOTIFY viewChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY viewChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY viewChanged)
    Q_PROPERTY(QString selectedVariantId READ selectedVariantId NOTIFY viewChanged)
    Q_PROPERTY(QVariant selectedTemplate READ selectedTemplate NOTIFY viewChanged)
    Q_PROPERTY(bool selectedStrip READ selectedStrip NOTIFY viewChanged)
    Q_PROPERTY(QUrl selectedAnimatedUrl READ selectedAnimatedUrl NOTIFY viewChanged)
    Q_PROPERTY(QUrl selectedPosterVideo READ selectedPosterVideo NOTIFY viewChanged)
    Q_PROPERTY(QUrl selectedPosterImage READ selectedPosterImage NOTIFY viewChanged)
    Q_PROPERTY(double previewMaxWidth READ previewMaxWidth NOTIFY viewChanged)
    Q_PROPERTY(double previewMaxHeight READ previewMaxHeight CONSTANT)
    Q_PROPERTY(QString footerTitle READ footerTitle NOTIFY viewChanged)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY viewChanged)
    Q_PROPERTY(QString warningLine READ warningLine NOTIFY viewChanged)

    Q_PROPERTY(bool busy READ busy NOTIFY pickStateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY pickStateChanged)
    Q_PROPERTY(bool hasErrorText READ hasErrorText NOTIFY pickStateChanged)
    Q_PROPERTY(QString pickText READ pickText NOTIFY pickStateChanged)
    Q_PROPERTY(bool pickEnabled READ pickEnabled NOTIFY pickStateChanged)
    Q_PROPERTY(bool closeEnabled READ closeEnabled NOTIFY pickStateChanged)

public:
    using Loader = std::function<QCoro::Task<LibraryPickerLibrary>()>;
    struct Setup {
        LibraryPickerKind kind = LibraryPickerKind::overlay;
        Loader loadLibrary;
        QList<LibraryPickerEntry> own;
        QSet<QString> assignedIds;
        std::optional<QSize> preferred;
        bool animated = false;
        std::function<void(const LibraryPickerVariant&)> onPickLibrary;
        std::function<void(const QString& variantId)> onPickOwn;
        std::function<void()> onClose;
    };

    explicit LibraryPickerSheetModel(Setup setup, QObject* parent = nullptr);
    ~LibraryPickerSheetModel() override;

    static QString failureText();
    // The sheet's size in a window: 880 × 680 where it fits, never larger
    // than the window.
    Q_INVOKABLE static QSizeF sheetSize(QSizeF window);
    // Grid columns for a content width: as many of the kind's minimum (16
    // apart) as fit, at least one.
    Q_INVOKABLE int columnsFor(double width) const;

    // The owner's current values.
    void setOwn(QList<LibraryPickerEntry> own);
    void setAssignedIds(QSet<QString> ids);
    void setBusy(bool busy);
    void setErrorText(std::optional<QString> text);

    // A showing begins (state back to its start, the library loaded once) or
    // ends (a running load writes nothing).
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // The same as appear(), awaited: ends when the load has been applied.
    QCoro::Task<void> appearAndLoad();

    LibraryPickerKind kind() const { return m_setup.kind; }
    const LibraryPickerKindStyle& style() const { return m_style; }
    QString headerSubtitle() const { return m_style.headerSubtitle; }
    QString searchPrompt() const { return m_style.searchPrompt; }
    double gridMinimum() const { return m_style.gridMinimum; }
    double previewHeight() const { return m_style.previewHeight; }
    QColor previewFill() const { return m_style.previewFill; }
    bool extraLayer() const { return m_style.extraLayer; }
    double thumbPadding() const { return m_style.thumbPadding; }
    bool overPhoto() const { return m_style.overPhoto; }
    double playButtonTop() const { return m_style.playButtonTop; }
    double variantListWidth() const { return m_style.variantListWidth; }
    int variantColumns() const { return m_style.variantColumns; }
    double variantThumbHeight() const { return m_style.variantThumbHeight; }
    double variantThumbPadding() const { return m_style.variantThumbPadding; }
    bool animated() const { return m_setup.animated; }
    LibraryPickerShownModel* shownModel() const { return m_shown; }

    QString headerTitle() const;
    bool inDetail() const { return m_detail.has_value(); }
    const std::optional<LibraryPickerEntry>& detail() const { return m_detail; }
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    QString category() const { return m_category; }
    void setCategory(const QString& category);
    const QStringList& categories() const { return m_categories; }
    QVariantList chips() const;
    bool loading() const { return !m_shown->libraryLoaded(); }
    bool failed() const { return m_failed; }
    bool showsMessage() const { return !loading() && m_shown->rowCount() == 0; }
    QString messageText() const;
    // The entry whose card plays (by its place among own-then-library), or -1.
    qsizetype playingPosition() const { return m_playing; }

    QVariantList variants() const;
    int variantIdx() const { return m_variantIdx; }
    int selectedIndex() const;
    const LibraryPickerVariant* selectedVariant() const;
    bool hasSelection() const { return selectedVariant() != nullptr; }
    QString selectedVariantId() const;
    QVariant selectedTemplate() const;
    bool selectedStrip() const;
    QUrl selectedAnimatedUrl() const;
    QUrl selectedPosterVideo() const;
    QUrl selectedPosterImage() const;
    double previewMaxWidth() const;
    double previewMaxHeight() const { return 420; }
    QString footerTitle() const;
    QString sizeLine() const;
    QString warningLine() const;

    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText.value_or(QString()); }
    bool hasErrorText() const { return m_errorText.has_value(); }
    bool alreadyAdded() const;
    QString pickText() const;
    bool pickEnabled() const;
    bool closeEnabled() const { return !m_busy; }

    // Opens the card of a row of `shown`.
    Q_INVOKABLE void open(int row);
    void openEntry(const LibraryPickerEntry& entry);
    Q_INVOKABLE void back();
    Q_INVOKABLE void selectVariant(int index);
    Q_INVOKABLE void pick();
    Q_INVOKABLE void close();
    Q_INVOKABLE void hoverEntered(int row);
    Q_INVOKABLE void hoverExited(int row);
    Q_INVOKABLE void togglePlay(int row);

Q_SIGNALS:
    void viewChanged();
    void pickStateChanged();

private:
    QCoro::Task<void> load(quint64 showing);
    void setPlaying(qsizetype position);
    void refilter();

    Setup m_setup;
    LibraryPickerKindStyle m_style;
    LibraryPickerShownModel* m_shown = nullptr;
    QStringList m_categories;
    QString m_search;
    QString m_category = QStringLiteral("all");
    std::optional<LibraryPickerEntry> m_detail;
    int m_variantIdx = 0;
    bool m_failed = false;
    qsizetype m_playing = -1;
    bool m_busy = false;
    std::optional<QString> m_errorText;
    quint64 m_showing = 0;
    bool m_shownNow = false;
};
