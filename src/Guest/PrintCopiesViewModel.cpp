/*
 * Steps the copy count within its bounds and announces changes.
 */
#include "PrintCopiesViewModel.h"

void PrintCopiesViewModel::setMaxCopies(int maxCopies) {
    m_maxCopies = maxCopies;
    // canIncrease depends on the maximum too: at 1 copy, going from 1 to 3 enables plus.
    emit copiesChanged();
}

void PrintCopiesViewModel::decrease() {
    if (!canDecrease()) return;   // a disabled stepper does nothing
    --m_copies;
    emit copiesChanged();
}

void PrintCopiesViewModel::increase() {
    if (!canIncrease()) return;
    ++m_copies;
    emit copiesChanged();
}

void PrintCopiesViewModel::setViewSize(QSizeF size) {
    m_viewSize = size;
    emit viewSizeChanged();
}
