#include "ContentAreaViewModel.h"

QString ContentSidebarListModel::iconName(ContentSection section) {
    switch (section) {
    case ContentSection::aiPrompts: return QStringLiteral("wand.and.stars");
    case ContentSection::attractScreens: return QStringLiteral("play.rectangle");
    case ContentSection::stickerSets: return QStringLiteral("face.smiling");
    case ContentSection::filters: return QStringLiteral("camera.filters");
    }
    return {};
}

int ContentSidebarListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(allContentSections().size());
}

QVariant ContentSidebarListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ContentSection section = allContentSections().at(index.row());
    switch (role) {
    case SectionRole: return int(section);
    case TitleRole: return rawValue(section);
    case IconNameRole: return iconName(section);
    default: return {};
    }
}

QHash<int, QByteArray> ContentSidebarListModel::roleNames() const {
    return {{SectionRole, "section"}, {TitleRole, "title"}, {IconNameRole, "iconName"}};
}

ContentAreaViewModel::ContentAreaViewModel(QObject* parent)
    : ContentAreaViewModel(ContentSection::aiPrompts, parent) {}

ContentAreaViewModel::ContentAreaViewModel(ContentSection initialSection, QObject* parent)
    : QObject(parent), m_section(initialSection), m_sidebar(new ContentSidebarListModel(this)) {}

QString ContentAreaViewModel::screenName(ContentSection section) {
    switch (section) {
    case ContentSection::aiPrompts: return QStringLiteral("AiPromptsScreen");
    case ContentSection::attractScreens: return QStringLiteral("AttractScreensScreen");
    case ContentSection::stickerSets: return QStringLiteral("StickerSetsScreen");
    case ContentSection::filters: return QStringLiteral("FiltersScreen");
    }
    return {};
}

QUrl ContentAreaViewModel::screenSource() const {
    return QUrl(QStringLiteral("qrc:/Vorquillane/%1.qml").arg(screenName()));
}

QVariantMap ContentAreaViewModel::takeScreenProperties(QObject* store, QObject* givenScreenModel) {
    QVariantMap properties{{QStringLiteral("store"), QVariant::fromValue(store)}};
    if (givenScreenModel && !m_screenMade)
        properties.insert(QStringLiteral("screenModel"), QVariant::fromValue(givenScreenModel));
    m_screenMade = true;
    return properties;
}

void ContentAreaViewModel::selectValue(int section) {
    for (const ContentSection known : allContentSections())
        if (int(known) == section) select(known);
}

void ContentAreaViewModel::select(ContentSection section) {
    if (section == m_section) return;
    m_section = section;
    Q_EMIT sectionChanged();
}
