#pragma once

#include "platform/services/messagebox.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <initializer_list>

namespace tarvex {

// One message box as the program asked for it.
struct ShownMessageBox
{
    QString text;
    int style = 0;
    QString title; // as passed: empty when the caller gave none

    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
};

// Message boxes that answer from a queue and record every box shown.
//
// A box shown with an empty queue is a test fault: it is reported as a failure of the
// running test (QTest::qFail) and answered with the box's Escape answer (Cancel, or OK
// when OK is alone), so a command that would retry forever still ends. Call
// allowUnscripted() when a test does not care about the answers; boxes are then
// answered with the Escape answer silently.
class ScriptedMessageBoxes : public MessageBoxes
{
public:
    ScriptedMessageBoxes() = default;
    ScriptedMessageBoxes(std::initializer_list<int> answers) { answer(answers); }

    void answer(int reply) { m_answers.push_back(reply); }
    void answer(std::initializer_list<int> replies);
    void allowUnscripted(bool allow = true) { m_allowUnscripted = allow; }
    // Runs while a box is "on screen", after it was recorded and before it answers:
    // lets a test look at the program's state at that moment.
    void onShow(std::function<void(const ShownMessageBox &)> hook) { m_onShow = std::move(hook); }

    int show(const QString &text, int style, const QString &title = {}) override;

    const QList<ShownMessageBox> &shown() const { return m_shown; }
    int count() const { return static_cast<int>(m_shown.size()); }
    const ShownMessageBox &last() const { return m_shown.back(); }
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
    void clear();

    // The answer Escape gives in a box of this style.
    static int escapeAnswer(int style);

private:
    std::deque<int> m_answers;
    QList<ShownMessageBox> m_shown;
    std::function<void(const ShownMessageBox &)> m_onShow;
    bool m_allowUnscripted = false;
};

} // namespace tarvex
