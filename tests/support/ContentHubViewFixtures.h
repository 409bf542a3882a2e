#pragma once

struct ViewFixture;

// The content hub on screen models without a store, their lists set by
// hand; sticker and prompt pictures come from a loopback clip server.
namespace ContentHubViewFixtures {

enum class State {
    stickers,
    stickersEmpty,
    stickerCreate,
    stickerCreateError,
    stickerDetail,
    filters,
    filtersError,
    prompts,
    promptsEmpty,
    promptCreate,
    attract,
    attractCreate,
    attractCreateVideo,
    loading,
};

bool make(ViewFixture& f, State state);

}  // namespace ContentHubViewFixtures
