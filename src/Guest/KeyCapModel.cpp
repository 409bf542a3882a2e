/*
 * Derives a key's sizes afresh on each read from two stored numbers, so one changed() signal
 * covers them all.
 */
#include "KeyCapModel.h"

#include "Guest/BoothKeyboardModel.h"

void KeyCapModel::setKeyHeight(double height) {
    if (m_keyHeight == height) return;
    m_keyHeight = height;
    emit changed();
}

void KeyCapModel::setReferenceWidth(double width) {
    if (m_referenceWidth == width) return;
    m_referenceWidth = width;
    emit changed();
}

double KeyCapModel::fontSize() const { return BoothKeyboardModel::fontSize(m_keyHeight); }

double KeyCapModel::cornerRadius() const { return BoothKeyboardModel::cornerRadius(m_keyHeight); }

double KeyCapModel::width() const {
    // A reference width of 0 or less yields 0, meaning no fixed width.
    return stretches() ? 0 : BoothKeyboardModel::keyWidth(m_referenceWidth, m_keyHeight);
}
