#include "Content/LibraryEntries.h"

#include "Content/LibraryEntriesText.h"
#include "Model/LibraryLayoutText.h"

#include <QHash>

#include <algorithm>

namespace {

// The name before the first " — ", trimmed of spaces and tabs only (other
// white space belongs to the name). A name that stays whole is shared, not
// copied.
QString libraryEntriesGroupName(const QString& name) {
    static const QString separator = QStringLiteral(" \u2014 ");
    const qsizetype at = name.indexOf(separator);
    qsizetype begin = 0;
    qsizetype end = at < 0 ? name.size() : at;
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(name[begin])) ++begin;
    while (end > begin && blank(name[end - 1])) --end;
    if (begin == 0 && end == name.size()) return name;
    return name.mid(begin, end - begin);
}

}  // namespace

namespace LibraryEntries {

bool codePointLess(QStringView a, QStringView b) {
    // UTF-16 units sort as code points once surrogates (which stand for
    // U+10000 and above) are lifted over U+E000…U+FFFF.
    auto rank = [](char16_t unit) -> char16_t {
        if (unit >= 0xD800 && unit <= 0xDFFF) return char16_t(unit + 0x2000);
        if (unit >= 0xE000) return char16_t(unit - 0x800);
        return unit;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t l = rank(a[i].unicode());
        const char16_t r = rank(b[i].unicode());
        if (l != r) return l < r;
    }
    return a.size() < b.size();
}

QList<LibraryPickerEntry> ownLayouts(const QList<RemoteTemplate>& templates, bool squareOnly) {
    static const QString basic = QStringLiteral("Basic");
    QList<const RemoteTemplate*> taken;
    QList<QString> groupNames;
    QHash<QString, int> counts;
    for (const RemoteTemplate& t : templates) {
        if (t.overlayType) continue;
        if (squareOnly && !(t.width > 0 && t.width == t.height)) continue;
        taken.append(&t);
        groupNames.append(libraryEntriesGroupName(t.name));
        ++counts[groupNames.last()];
    }
    QHash<QString, QList<const RemoteTemplate*>> groups;
    QStringList keys;
    for (qsizetype i = 0; i < taken.size(); ++i) {
        const QString key = counts.value(groupNames[i]) >= 2 ? groupNames[i] : basic;
        auto found = groups.find(key);
        if (found == groups.end()) {
            keys.append(key);
            found = groups.insert(key, {});
        }
        found->append(taken[i]);
    }
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        if (a == basic || b == basic) return b == basic && a != basic;
        return codePointLess(a, b);
    });

    QList<LibraryPickerEntry> entries;
    entries.reserve(keys.size());
    for (const QString& key : keys) {
        const QList<const RemoteTemplate*>& members = groups[key];
        LibraryPickerEntry entry;
        entry.id = QStringLiteral("mine-") + key;
        entry.title = key == basic ? QStringLiteral("My templates") : key;
        entry.subtitle = QStringLiteral("My templates") + LibraryEntriesText::dot() +
                         LibraryEntriesText::count(members.size(), "template", "templates");
        entry.mine = true;
        entry.variants.reserve(members.size());
        for (const RemoteTemplate* t : members) {
            const bool strip = LibraryLayoutText::matchesStrip(t->name);
            // Built in place: the template is copied once, never assigned over a default one.
            entry.variants.append(LibraryPickerVariant{
                .id = t->id,
                .label = LibraryLayoutText::layoutSizeLabel(t->width, t->height, strip),
                .photos = LibraryLayoutText::photoCount(t->elements),
                .templateValue = *t,
                .strip = strip,
            });
        }
        entries.append(std::move(entry));
    }
    return entries;
}

}  // namespace LibraryEntries
