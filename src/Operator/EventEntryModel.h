#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What one event's entry in a list of events shows, for both of its forms:
// the pad card (EventCardPadView) and the compact row (EventRowView). The
// view sets the event's fields and its form; the texts, the cover address
// and the row's booth-type size follow. Each form formats dates with its own
// formatter, made on first use and kept: "ddd d MMM yyyy" in the system
// locale, in local time. GUI thread only.
class EventEntryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Form form READ form WRITE setForm NOTIFY formChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // Invalid when the event has no date.
    Q_PROPERTY(QDateTime eventDate READ eventDate WRITE setEventDate NOTIFY eventDateChanged)
    Q_PROPERTY(QString boothType READ boothType WRITE setBoothType NOTIFY boothChanged)
    Q_PROPERTY(bool needsBoothType READ needsBoothType WRITE setNeedsBoothType NOTIFY boothChanged)
    Q_PROPERTY(QString coverImageUrl READ coverImageUrl WRITE setCoverImageUrl NOTIFY coverChanged)
    Q_PROPERTY(int mediaCount READ mediaCount WRITE setMediaCount NOTIFY mediaCountChanged)

    Q_PROPERTY(QString dateText READ dateText NOTIFY dateTextChanged)
    Q_PROPERTY(QString boothText READ boothText NOTIFY boothTextChanged)
    Q_PROPERTY(double boothTextSize READ boothTextSize NOTIFY boothTextChanged)
    Q_PROPERTY(int boothTextMinimumSize READ boothTextMinimumSize NOTIFY boothTextChanged)
    Q_PROPERTY(QUrl coverUrl READ coverUrl NOTIFY coverChanged)
    Q_PROPERTY(bool hasCover READ hasCover NOTIFY coverChanged)
    Q_PROPERTY(QString mediaCountText READ mediaCountText NOTIFY mediaCountChanged)

public:
    enum class Form { PadCardForm, RowForm };
    Q_ENUM(Form)

    // The row's booth type shrinks to this share of its size before it is cut.
    static constexpr double rowBoothTextMinimumScale = 0.7;

    explicit EventEntryModel(QObject* parent = nullptr) : QObject(parent) {}

    Form form() const { return m_form; }
    void setForm(Form form);
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const QDateTime& eventDate() const { return m_eventDate; }
    void setEventDate(const QDateTime& date);
    const QString& boothType() const { return m_boothType; }
    void setBoothType(const QString& type);
    bool needsBoothType() const { return m_needsBoothType; }
    void setNeedsBoothType(bool needs);
    const QString& coverImageUrl() const { return m_coverImageUrl; }
    void setCoverImageUrl(const QString& text);
    int mediaCount() const { return m_mediaCount; }
    void setMediaCount(int count);

    QString dateText() const { return dateText(m_form, m_eventDate); }
    QString boothText() const { return boothText(m_form, m_needsBoothType, m_boothType); }
    // The row's size for its booth type (the card's is fixed at 30).
    double boothTextSize() const { return m_form == Form::RowForm ? rowBoothTextSize(boothText()) : 30; }
    // The smallest whole size the booth type may shrink to on one line.
    int boothTextMinimumSize() const { return int(boothTextSize() * rowBoothTextMinimumScale); }
    QUrl coverUrl() const { return coverUrl(m_coverImageUrl); }
    bool hasCover() const { return !coverUrl().isEmpty(); }
    QString mediaCountText() const { return QString::number(m_mediaCount); }

    // The date through the form's formatter, or "No date set".
    static QString dateText(Form form, const QDateTime& date);
    // "Choose" (row) or "Choose booth type" (card) while the booking still
    // needs its booth type, else the booth type as the service wrote it.
    static QString boothText(Form form, bool needsBoothType, const QString& boothType);
    // By the number of characters as a reader counts them (graphemes):
    // 7 or more 11, 5–6 12, 4 15, fewer 17.
    static double rowBoothTextSize(const QString& text);
    // The cover's address when it is an http(s) one; empty otherwise, so
    // nothing else is ever read.
    static QUrl coverUrl(const QString& text);

Q_SIGNALS:
    void formChanged();
    void nameChanged();
    void eventDateChanged();
    void boothChanged();
    void coverChanged();
    void mediaCountChanged();
    void dateTextChanged();
    void boothTextChanged();

private:
    Form m_form = Form::PadCardForm;
    QString m_name;
    QDateTime m_eventDate;
    QString m_boothType;
    bool m_needsBoothType = false;
    QString m_coverImageUrl;
    int m_mediaCount = 0;
};
