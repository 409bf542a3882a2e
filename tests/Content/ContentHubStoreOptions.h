#pragma once

#include "Service/ContentStore.h"

// A content store on the test's client, reading the token from the keyring.
inline ContentStore::Options contentHubStoreOptions(APIClient* client) {
    ContentStore::Options options;
    options.client = client;
    return options;
}
