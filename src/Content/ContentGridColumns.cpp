#include "ContentGridColumns.h"

#include <algorithm>

double ContentGridColumns::columnWidth(double width, int columns) {
    if (columns <= 0) return minimumColumnWidth;
    const double gaps = columns > 1 ? firstSpacing + spacing * (columns - 2) : 0;
    return std::max(minimumColumnWidth, (width - gaps) / columns);
}

double ContentGridColumns::columnX(double width, int columns, int column) {
    if (column <= 0) return 0;
    return column * columnWidth(width, columns) + firstSpacing + spacing * (column - 1);
}

double ContentGridColumns::cellOffset(double width, int columns, int index) {
    if (columns <= 0 || index < 0) return 0;
    const int column = index % columns;
    return columnX(width, columns, column) - column * (width / columns);
}
