/*
 * Feeds tick boxes to QML from a bound text. The boxes are worked out anew on each read, and a
 * click leaves the selection alone: ticks move once the owner writes the edited text back.
 */
#include "MediaTypeCheckboxesModel.h"

#include "Model/MediaTypeCheckboxes.h"

#include <QVariantMap>

void MediaTypeCheckboxesModel::setSelection(const QString& text) {
    // Equal text ends here, which stops a two-way binding from looping.
    if (text == m_selection) return;
    m_selection = text;
    Q_EMIT selectionChanged();
}

QVariantList MediaTypeCheckboxesModel::boxes() const {
    QVariantList list;
    for (const MediaTypeCheckboxes::Box& box : MediaTypeCheckboxes::boxes(m_selection))
        list.append(QVariantMap{{QStringLiteral("word"), box.word},
                                {QStringLiteral("title"), box.title},
                                {QStringLiteral("ticked"), box.ticked}});
    return list;
}

void MediaTypeCheckboxesModel::click(const QString& word) {
    Q_EMIT edited(MediaTypeCheckboxes::click(m_selection, word));
}
