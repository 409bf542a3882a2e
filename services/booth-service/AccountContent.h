#pragma once

#include <QString>

class ContentStore;
class Store;

// The account's own sticker sets, filters and AI prompts take in those its
// events carry, once per account, before anything lists them (the device
// routes and the web dashboard alike).
namespace AccountContent {

void adoptEventStickerSets(Store& store, ContentStore& content, const QString& accountId);
void adoptEventFilters(Store& store, ContentStore& content, const QString& accountId);
void adoptEventPrompts(Store& store, ContentStore& content, const QString& accountId);

}  // namespace AccountContent
