#include "Content/LibraryEntries.h"

#include "Content/LibraryEntriesText.h"
#include "Model/LibraryLayoutText.h"

#include <QHash>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace {

// The name before the first " — ", trimmed of spaces and tabs only (other
// white space belongs to the name), as a view into `name`.
QStringView libraryEntriesGroupName(const QString& name) {
    // The dash is looked for alone (a vector scan), then its spaces checked.
    const QChar dash(0x2014);
    const QChar space(QLatin1Char(' '));
    qsizetype at = name.indexOf(dash, 1);
    while (at > 0 && !(at + 1 < name.size() && name[at - 1] == space && name[at + 1] == space))
        at = name.indexOf(dash, at + 1);
    qsizetype begin = 0;
    qsizetype end = at < 0 ? name.size() : at - 1;
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(name[begin])) ++begin;
    while (end > begin && blank(name[end - 1])) --end;
    return QStringView(name).sliced(begin, end - begin);
}

// Size labels already made in this call: an account's templates come in a
// handful of sizes, so most variants share a label instead of building one.
class LibraryEntriesSizeLabels {
public:
    QString label(qint64 w, qint64 h, bool strip) {
        for (const Made& made : m_made)
            if (made.w == w && made.h == h && made.strip == strip) return made.label;
        QString label = LibraryLayoutText::layoutSizeLabel(w, h, strip);
        if (m_made.size() < m_made.capacity()) m_made.append({w, h, strip, label});
        return label;
    }

private:
    struct Made {
        qint64 w;
        qint64 h;
        bool strip;
        QString label;
    };
    QVarLengthArray<Made, 16> m_made;
};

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

    // Group names are views into the templates' names; each template taken
    // remembers its group, so names are hashed once, and whether it is a
    // strip, read while its name is at hand.
    struct Group {
        QStringView name;
        qsizetype size = 0;
        qsizetype entry = -1;
    };
    std::vector<Group> groups;
    QHash<QStringView, qsizetype> groupAt;
    struct Taken {
        const RemoteTemplate* value;
        qsizetype group;
        bool strip;
    };
    std::vector<Taken> taken;
    taken.reserve(size_t(templates.size()));
    for (const RemoteTemplate& t : templates) {
        if (t.overlayType) continue;
        if (squareOnly && !(t.width > 0 && t.width == t.height)) continue;
        const QStringView name = libraryEntriesGroupName(t.name);
        auto found = groupAt.constFind(name);
        if (found == groupAt.constEnd()) {
            found = groupAt.insert(name, qsizetype(groups.size()));
            groups.push_back({name});
        }
        ++groups[size_t(*found)].size;
        taken.push_back({&t, *found, LibraryLayoutText::matchesStrip(t.name)});
    }

    // A group of one, and a family literally named "Basic", go under "Basic",
    // which comes last.
    std::vector<Group*> families;
    qsizetype basicSize = 0;
    for (Group& group : groups) {
        if (group.size >= 2 && group.name != basic)
            families.push_back(&group);
        else
            basicSize += group.size;
    }
    std::sort(families.begin(), families.end(),
              [](const Group* a, const Group* b) { return codePointLess(a->name, b->name); });

    auto entryOf = [](const QString& key, qsizetype members, const QString& title) {
        LibraryPickerEntry entry;
        entry.id = QStringLiteral("mine-") + key;
        entry.title = title;
        entry.subtitle = QStringLiteral("My templates") + LibraryEntriesText::dot() +
                         LibraryEntriesText::count(members, "template", "templates");
        entry.mine = true;
        entry.variants.reserve(members);
        return entry;
    };
    QList<LibraryPickerEntry> entries;
    entries.reserve(qsizetype(families.size()) + (basicSize > 0 ? 1 : 0));
    for (Group* family : families) {
        family->entry = entries.size();
        const QString key = family->name.toString();
        entries.append(entryOf(key, family->size, key));
    }
    const qsizetype basicEntry = entries.size();
    if (basicSize > 0) entries.append(entryOf(basic, basicSize, QStringLiteral("My templates")));

    LibraryEntriesSizeLabels labels;
    LibraryPickerEntry* const filled = entries.data();
    // A template's elements live apart from it, each over several cache
    // lines: the list of a template eight steps ahead is asked for early, and
    // four steps ahead the two lines of each element that counting photos
    // reads (its kind and its slot number), so the count does not wait on
    // memory.
    for (size_t i = 0; i < taken.size(); ++i) {
        if (i + 8 < taken.size()) __builtin_prefetch(taken[i + 8].value->elements.constData());
        if (i + 4 < taken.size()) {
            for (const RemoteTemplateElement& element : taken[i + 4].value->elements) {
                __builtin_prefetch(&element.kind);
                __builtin_prefetch(&element.slotIndex);
            }
        }
        const Taken& t = taken[i];
        const qsizetype at = groups[size_t(t.group)].entry;
        const RemoteTemplate& value = *t.value;
        // Made in the list's reserved room: the template is copied once, and
        // no whole variant is built aside and moved in.
        filled[at < 0 ? basicEntry : at].variants.emplaceBack(
            value.id, labels.label(value.width, value.height, t.strip),
            std::optional<qint64>(LibraryLayoutText::photoCount(value.elements)), value, t.strip);
    }
    return entries;
}

}  // namespace LibraryEntries
