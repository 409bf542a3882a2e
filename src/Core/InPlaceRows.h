#pragma once

#include <QList>

#include <functional>
#include <utility>

// Puts `target` in place of a list model's `rows`. While the keys are the
// same in the same order, each changed row is replaced and reported
// (`changed(row)`), so views keep their delegates (a dragged slider stays
// under the finger); otherwise the whole list is replaced inside one reset:
// `reset(step)` runs `step` between the model's begin and end of a reset.
// `keyOf` gives a row's key (a member pointer or a function); `Row` has `==`.
template <typename Row, typename KeyOf, typename Reset, typename Changed>
void replaceRowsInPlace(QList<Row>& rows, QList<Row> target, KeyOf keyOf, Reset reset, Changed changed) {
    bool sameKeys = target.size() == rows.size();
    for (qsizetype i = 0; sameKeys && i < target.size(); ++i)
        sameKeys = std::invoke(keyOf, target.at(i)) == std::invoke(keyOf, rows.at(i));
    if (!sameKeys) {
        reset([&] { rows = std::move(target); });
        return;
    }
    for (qsizetype i = 0; i < target.size(); ++i) {
        if (target.at(i) == rows.at(i)) continue;
        rows[i] = target.at(i);
        changed(int(i));
    }
}
