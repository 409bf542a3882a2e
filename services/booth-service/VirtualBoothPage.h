#pragma once

#include <QByteArray>
#include <QJsonObject>

// The page a virtual booth's guests open, drawn from the event's stored
// document: a header with the logo and its colours, a hero with the start
// title and subtitle and the start button (its image, or "Start"), and the
// full-screen image when it is on. Every text is HTML-escaped, addresses
// are used only when they are http(s) with a host, and colours only as
// "#RRGGBB"; anything else takes the field's default (or is left out).
namespace VirtualBoothPage {

QByteArray html(const QJsonObject& document);
// The page for an id that names no event.
QByteArray notFound();

}  // namespace VirtualBoothPage
