#include "TemplateFontPickerModel.h"

#include "Core/TaskCancellation.h"
#include "Media/FontLibrary.h"

#include <QSet>

#include <algorithm>

TemplateFontPickerModel::TemplateFontPickerModel(QObject* parent) : TemplateFontPickerModel(nullptr, parent) {}

TemplateFontPickerModel::TemplateFontPickerModel(FontLibrary* fonts, QObject* parent)
    : QAbstractListModel(parent), m_fonts(fonts ? fonts : &FontLibrary::shared()) {
    connect(m_fonts.data(), &FontLibrary::customOptionsChanged, this, &TemplateFontPickerModel::rebuild);
    rebuild();
}

TemplateFontPickerModel::~TemplateFontPickerModel() { setListOpen(false); }

FontLibrary& TemplateFontPickerModel::fonts() const { return m_fonts ? *m_fonts : FontLibrary::shared(); }

void TemplateFontPickerModel::setSelection(const QString& selection) {
    if (m_selection == selection) return;
    m_selection = selection;
    Q_EMIT selectionChanged();
    if (!m_rows.isEmpty()) Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
}

void TemplateFontPickerModel::setCustomFontNames(const QStringList& names) {
    if (m_customFontNames == names) return;
    m_customFontNames = names;
    Q_EMIT customFontNamesChanged();
    rebuild();
}

QString TemplateFontPickerModel::title(const QString& entry) {
    return entry == QLatin1String("system") ? QStringLiteral("System") : entry;
}

QList<TemplateFontPickerModel::Group> TemplateFontPickerModel::groups() const {
    QSet<QString> seen;
    const auto unique = [&seen](const QStringList& names) {
        QStringList kept;
        for (const QString& name : names) {
            if (seen.contains(name)) continue;
            seen.insert(name);
            kept.append(name);
        }
        return kept;
    };

    QList<Group> result;
    result.append({QStringLiteral("System"), {QStringLiteral("system")}});
    result.append({QStringLiteral("Built-in"), unique(FontLibrary::templateBuiltinNames())});

    QList<Group> catalogue;
    for (const FontLibraryOption& option : FontLibrary::googleOptions()) {
        if (!option.googleFamily) continue;
        const QString& family = *option.googleFamily;
        if (seen.contains(family)) continue;
        seen.insert(family);
        auto group = std::find_if(catalogue.begin(), catalogue.end(),
                                  [&option](const Group& g) { return g.title == option.group; });
        if (group == catalogue.end()) {
            catalogue.append({option.group, {}});
            group = catalogue.end() - 1;
        }
        group->entries.append(family);
    }
    result.append(catalogue);

    QStringList yours = m_customFontNames;
    for (const FontLibraryOption& option : fonts().customOptions()) yours.append(option.label);
    yours = unique(yours);
    if (!yours.isEmpty()) result.append({QStringLiteral("Your fonts"), yours});
    return result;
}

void TemplateFontPickerModel::rebuild() {
    QList<Row> rows;
    for (const Group& group : groups())
        for (const QString& entry : group.entries) rows.append({entry, group.title});
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges) Q_EMIT countChanged();
}

int TemplateFontPickerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TemplateFontPickerModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case EntryRole: return row.entry;
    case TitleRole: return title(row.entry);
    case GroupRole: return row.group.toUpper();
    case SelectedRole: return row.entry == m_selection;
    default: return {};
    }
}

QHash<int, QByteArray> TemplateFontPickerModel::roleNames() const {
    return {{EntryRole, "entry"}, {TitleRole, "title"}, {GroupRole, "group"}, {SelectedRole, "selected"}};
}

void TemplateFontPickerModel::prepareSelection() { fonts().prepareTemplateFonts({m_selection}); }

void TemplateFontPickerModel::setListOpen(bool open) {
    if (open == bool(m_listStop)) return;
    if (!open) {
        m_listStop->cancel();
        m_listStop.reset();
        return;
    }
    m_listStop = TaskCancellation::make();
    // Runs on by itself; the handle is all it needs to know when to stop.
    prepareGroups(m_listStop);
}

QCoro::Task<> TemplateFontPickerModel::prepareGroups(std::shared_ptr<TaskCancellation> stop) {
    // The list's first frame comes first: a turn of the event loop.
    co_await stop->sleepFor(std::chrono::milliseconds(0));
    // Cancelled also when the model goes: `this` is not touched after that.
    if (stop->isCancelled()) co_return;
    const QList<Group> all = groups();
    const QPointer<FontLibrary> library(&fonts());
    for (const Group& group : all) {
        if (stop->isCancelled() || !library) co_return;
        co_await library->prepareTemplateFonts(group.entries);
    }
}
