#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct ServiceContext;

// The web dashboard's section pages for one signed-in account, made here as
// plain HTML from the service's store (no scripts): the account's events
// (Business), its templates with thumbnails (Templates), its sticker sets,
// filters, AI prompts and attract screens (Content), and its profile and
// devices (Account). Every text from the store is HTML-escaped; picture
// addresses are used only when they are http or https; links are paths of
// this site (the app keeps them in its web view or opens them in its
// pop-up), a download, or another site's address the app hands to the
// desktop. No link carries a token.
namespace WebDashboardPages {

struct Page {
    QString title;
    QString bodyHtml;
};

Page business(ServiceContext& context, const QString& accountId);
Page templates(ServiceContext& context, const QString& accountId);
Page content(ServiceContext& context, const QString& accountId);
Page account(ServiceContext& context, const QString& accountId);
Page devices(ServiceContext& context, const QString& accountId);
Page security(ServiceContext& context, const QString& accountId);

// A PNG thumbnail of one of the account's templates (its own or one of its
// events'), at most `longSide` pixels on its long side; none when the
// account has no template of that id.
std::optional<QByteArray> templateThumbnail(ServiceContext& context, const QString& accountId, const QString& templateId,
                                            int longSide = 240);

// The whole page: head, the sections' navigation, the title, the body and
// the note on the app's own screens.
QByteArray html(const Page& page);

}  // namespace WebDashboardPages
