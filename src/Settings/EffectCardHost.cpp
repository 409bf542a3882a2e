/*
 * Chooses the store or cache a card works with: the host's own pointer when set, otherwise the
 * shared instance, asked for on each call.
 */
#include "Settings/EffectCardHost.h"

#include "Media/RemoteImageCache.h"
#include "Media/RemoteLUTCache.h"
#include "Service/ContentStore.h"

ContentStore& EffectCardHost::contentStore() const { return content ? *content : ContentStore::shared(); }
RemoteImageCache& EffectCardHost::imageCache() const { return images ? *images : RemoteImageCache::shared(); }
RemoteLUTCache& EffectCardHost::lutCache() const { return luts ? *luts : RemoteLUTCache::shared(); }
