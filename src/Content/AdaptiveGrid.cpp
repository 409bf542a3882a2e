/*
 * Plain arithmetic for a card row; columnWidth takes its count from columns.
 */
#include "AdaptiveGrid.h"

#include <algorithm>
#include <cmath>

int AdaptiveGrid::columns(double width, double minimum, double spacing) {
    if (!(width > 0) || !(minimum + spacing > 0)) return 1;
    // Width 1000, minimum 300, spacing 20: 1020 ÷ 320 rounds down to 3.
    return std::max(1, int(std::floor((width + spacing) / (minimum + spacing))));
}

double AdaptiveGrid::columnWidth(double width, double minimum, double maximum, double spacing) {
    const int n = columns(width, minimum, spacing);
    const double share = (std::max(width, 0.0) - (n - 1) * spacing) / n;
    return std::clamp(share, std::min(minimum, maximum), maximum);
}
