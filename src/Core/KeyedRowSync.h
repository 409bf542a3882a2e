#pragma once

#include <QList>
#include <QSet>

// Brings a list model's rows to `target` with the least row signals, so
// views keep their delegates: rows whose key went are removed (from the
// bottom, so indexes stay valid), then each wanted row is in place, moves up
// from further down, or is new; a row whose contents changed is reported;
// what is left below the new list (duplicates of a key listed once) goes.
//
// `Row` has a key member `id` and `==`. `model` announces the changes:
// beginRemove(first, last)/endRemove(), beginMove(from, to)/endMove(),
// beginInsert(at)/endInsert() and changed(row), the list model's own
// begin…/end… calls and dataChanged.
template <typename Row, typename Model>
void syncKeyedRows(QList<Row>& rows, const QList<Row>& target, Model model) {
    QSet<decltype(Row::id)> targetKeys;
    targetKeys.reserve(target.size());
    for (const Row& row : target) targetKeys.insert(row.id);

    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        if (targetKeys.contains(rows.at(i).id)) continue;
        model.beginRemove(int(i), int(i));
        rows.removeAt(i);
        model.endRemove();
    }

    const auto rowOf = [&rows](const auto& key, qsizetype from) -> qsizetype {
        for (qsizetype i = from; i < rows.size(); ++i)
            if (rows.at(i).id == key) return i;
        return -1;
    };
    for (qsizetype i = 0; i < target.size(); ++i) {
        const Row& wanted = target.at(i);
        if (i >= rows.size() || rows.at(i).id != wanted.id) {
            const qsizetype found = rowOf(wanted.id, i + 1);
            if (found >= 0) {
                model.beginMove(int(found), int(i));
                rows.move(found, i);
                model.endMove();
            } else {
                model.beginInsert(int(i));
                rows.insert(i, wanted);
                model.endInsert();
                continue;
            }
        }
        if (rows.at(i) != wanted) {
            rows[i] = wanted;
            model.changed(int(i));
        }
    }

    if (rows.size() > target.size()) {
        model.beginRemove(int(target.size()), int(rows.size() - 1));
        rows.resize(target.size());
        model.endRemove();
    }
}
