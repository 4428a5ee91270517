#pragma once
// The terminal the program may have been started from.

class Console {
public:
    virtual ~Console() = default;
    // Leaves the terminal, so that no console window stays beside the program's windows.
    virtual void detach() = 0;
};
