#include "EventUI.h"

QColor EventUI::ink() { return QColor(0x0A, 0x0A, 0x0A); }

QFont EventUI::lexend(double size, int weight) {
    QFont font(lexendFamily());
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(QFont::Weight(weight));
    return font;
}
