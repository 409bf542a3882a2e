#pragma once

#include <optional>

// The device's position for the heartbeat. This platform has none to give, so
// the heartbeat never carries one.
class FleetLocationProvider {
public:
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };

    static FleetLocationProvider& shared() {
        static FleetLocationProvider instance;
        return instance;
    }

    std::optional<Coordinate> currentCoordinate() const { return std::nullopt; }
};
