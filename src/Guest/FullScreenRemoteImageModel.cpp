/*
 * Passes on only what webURL() accepts, given the fully encoded address.
 */
#include "FullScreenRemoteImageModel.h"

#include "Core/WebURL.h"

QUrl FullScreenRemoteImageModel::source() const {
    return webURL(m_url.toString(QUrl::FullyEncoded)).value_or(QUrl());
}
