#pragma once

// Process-wide settings of the booth's on-screen keyboard that screens set
// and the keyboard panel reads each time it places itself under the focused
// text field. Read and written on the GUI thread.
class TouchKeyboardSetting {
public:
    // Which layout the focused field asks for.
    enum Hint : int {
        noPreference = 0,   // letters, unless a numeric-only request is active
        phonePad = 1,
        letters = 2,
    };

    static int hint() { return s_hint; }
    static void setHint(int hint) { s_hint = hint; }

private:
    static inline int s_hint = noPreference;
};
