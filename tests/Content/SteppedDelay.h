#pragma once

#include "Content/TemplateEditorViewModel.h"

#include <QPointer>

#include <algorithm>
#include <vector>

// The editing model's autosave delay on a clock the test moves by hand:
// advance() runs, in order, every wait that has come due.
class SteppedDelay {
public:
    TemplateEditorOptions options(FontLibrary* fonts = nullptr) {
        TemplateEditorOptions result;
        result.delay = [this](std::chrono::milliseconds length, QObject* context, std::function<void()> done) {
            ++m_started;
            m_waits.push_back({m_now + length.count(), m_sequence++, QPointer<QObject>(context), std::move(done)});
        };
        result.fonts = fonts;
        return result;
    }

    void advance(qint64 ms) {
        m_now += ms;
        for (;;) {
            auto due = std::min_element(m_waits.begin(), m_waits.end(), [](const Wait& a, const Wait& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (due == m_waits.end() || due->due > m_now) return;
            Wait wait = std::move(*due);
            m_waits.erase(due);
            if (wait.context) wait.done();
        }
    }

    qint64 now() const { return m_now; }
    // Waits started so far (each scheduled autosave starts one).
    int started() const { return m_started; }
    // Waits started and not yet run.
    qsizetype waiting() const { return qsizetype(m_waits.size()); }

private:
    struct Wait {
        qint64 due;
        quint64 sequence;
        QPointer<QObject> context;
        std::function<void()> done;
    };
    qint64 m_now = 0;
    int m_started = 0;
    quint64 m_sequence = 0;
    std::vector<Wait> m_waits;
};
