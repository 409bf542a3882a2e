#pragma once

class AuthService;
class EventStore;
struct BoothEvent;

// What the operator's shell needs of the application that hosts it: the
// stores it shows and the launch of an event. The application implements
// it, so the shell never includes the application.
class ShellHost {
public:
    virtual ~ShellHost() = default;

    virtual EventStore* eventStore() const = 0;
    virtual AuthService* authService() const = 0;
    // Swaps the shell for the booth of `event`.
    virtual void onLaunch(const BoothEvent& event) = 0;
};
