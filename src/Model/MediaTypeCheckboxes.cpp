#include "MediaTypeCheckboxes.h"

#include <QStringList>

const QList<QString>& MediaTypeCheckboxes::knownWords() {
    static const QList<QString> words = {QStringLiteral("photo"), QStringLiteral("gif"), QStringLiteral("boomerang"),
                                         QStringLiteral("video")};
    return words;
}

QString MediaTypeCheckboxes::title(const QString& word) {
    if (word == QLatin1String("photo")) return QStringLiteral("Photo");
    if (word == QLatin1String("gif")) return QStringLiteral("GIF");
    if (word == QLatin1String("boomerang")) return QStringLiteral("Boomerang");
    if (word == QLatin1String("video")) return QStringLiteral("Video");
    return word;
}

QSet<QString> MediaTypeCheckboxes::selected(const QString& text) {
    QSet<QString> words;
    for (const QStringView piece : QStringView(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
        words.insert(piece.toString());
    return words;
}

QString MediaTypeCheckboxes::write(const QSet<QString>& words) {
    QStringList kept;
    for (const QString& word : knownWords())
        if (words.contains(word)) kept.append(word);
    if (kept.isEmpty()) kept = QStringList(knownWords().begin(), knownWords().end());
    return kept.join(QLatin1Char(','));
}

bool MediaTypeCheckboxes::allTicked(const QString& text) {
    const QSet<QString> words = selected(text);
    for (const QString& word : knownWords())
        if (!words.contains(word)) return false;
    return true;
}

QList<MediaTypeCheckboxes::Box> MediaTypeCheckboxes::boxes(const QString& text) {
    const QSet<QString> words = selected(text);
    QList<Box> list;
    list.append(Box{QString(), QStringLiteral("All"), allTicked(text)});
    for (const QString& word : knownWords()) list.append(Box{word, title(word), words.contains(word)});
    return list;
}

QString MediaTypeCheckboxes::click(const QString& text, const QString& word) {
    if (word.isEmpty()) return write(QSet<QString>(knownWords().begin(), knownWords().end()));
    QSet<QString> words = selected(text);
    if (words.contains(word))
        words.remove(word);
    else
        words.insert(word);
    return write(words);
}
