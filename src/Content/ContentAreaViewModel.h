#pragma once

#include "Content/ContentSection.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The content hub's sidebar rows: the four sections in order, each with its
// title and its symbol.
class ContentSidebarListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the content hub's model")
public:
    enum Role { SectionRole = Qt::UserRole + 1, TitleRole, IconNameRole };

    using QAbstractListModel::QAbstractListModel;

    // "wand.and.stars", "play.rectangle", "face.smiling", "camera.filters".
    static QString iconName(ContentSection section);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// The content hub's one piece of state: the section shown, which starts as
// the opener says and changes only through a sidebar row. The section's
// screen is a new one each time the section changes.
class ContentAreaViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The section as its ContentSection value (an int for QML).
    Q_PROPERTY(int section READ sectionValue WRITE selectValue NOTIFY sectionChanged)
    Q_PROPERTY(ContentSidebarListModel* sidebar READ sidebar CONSTANT)
    // The QML type of the section's screen ("StickerSetsScreen").
    Q_PROPERTY(QString screenName READ screenName NOTIFY sectionChanged)
    // The file of the section's screen.
    Q_PROPERTY(QUrl screenSource READ screenSource NOTIFY sectionChanged)

public:
    explicit ContentAreaViewModel(QObject* parent = nullptr);
    explicit ContentAreaViewModel(ContentSection initialSection, QObject* parent = nullptr);

    ContentSection section() const { return m_section; }
    int sectionValue() const { return int(m_section); }
    // Not one of the sections: nothing changes.
    void selectValue(int section);
    ContentSidebarListModel* sidebar() const { return m_sidebar; }
    QString screenName() const { return screenName(m_section); }
    static QString screenName(ContentSection section);
    QUrl screenSource() const;

    // The properties of the screen about to be made: the store, and a
    // screen model handed in (fixtures) for the first screen only; every
    // later screen makes its own and loads afresh.
    Q_INVOKABLE QVariantMap takeScreenProperties(QObject* store, QObject* givenScreenModel);

    // A sidebar row pressed; the section already shown changes nothing.
    Q_INVOKABLE void select(ContentSection section);

Q_SIGNALS:
    void sectionChanged();

private:
    ContentSection m_section;
    ContentSidebarListModel* m_sidebar;
    bool m_screenMade = false;
};
