#pragma once

#include "Model/RemoteTemplate.h"

#include <QByteArray>
#include <QJsonObject>

// The whole template as a PATCH body. The service merges a PATCH key by key,
// so a background or variant the template no longer has is sent as null,
// which removes it; the other absent optionals stay left out.
QJsonObject templateUpdateBody(const RemoteTemplate& templ);

// The same body as compact JSON bytes, byte for byte what
// QJsonDocument(templateUpdateBody(templ)).toJson(Compact) writes, with the
// canvas and each variant's layout (the bulk of a designed template)
// encoded on worker threads at once.
QByteArray encodedTemplateUpdateBody(const RemoteTemplate& templ);

// RemoteTemplate::fromJson, with the canvas and each variant's layout
// decoded on worker threads at once. A document that fails is read again
// the plain way, so the failure named is the one that read gives. Throws
// DecodingError.
RemoteTemplate decodedTemplate(const QJsonObject& object);
