/*
 * Answers message boxes from a queue, oldest reply first. Each box is recorded and shown to the
 * hook before a reply is looked up, so the hook can still queue the reply for that very box.
 */
#include "scriptedmessageboxes.h"

#include <QTest>

namespace tarvex {

void ScriptedMessageBoxes::answer(std::initializer_list<int> replies)
{
    m_answers.insert(m_answers.end(), replies.begin(), replies.end());
}

int ScriptedMessageBoxes::show(const QString &text, int style, const QString &title)
{
    m_shown.append({text, style, title});
    // The hook gets a reference into m_shown, so it must not use it after clearing the list or
    // showing another box.
    if (m_onShow)
        m_onShow(m_shown.back());
    if (m_answers.empty()) {
        if (!m_allowUnscripted) {
            const QByteArray message = "message box shown with no scripted answer: \"" +
                                       text.toUtf8() + "\" style " + QByteArray::number(style);
            QTest::qFail(message.constData(), __FILE__, __LINE__);
        }
        return escapeAnswer(style);
    }
    const int reply = m_answers.front();
    m_answers.pop_front();
    return reply;
}

void ScriptedMessageBoxes::clear()
{
    // The hook and the allowUnscripted() setting stay as they are.
    m_answers.clear();
    m_shown.clear();
}

int ScriptedMessageBoxes::escapeAnswer(int style)
{
    // The low three bits hold the buttons; the mask drops the icon, so 0x34 gives 4.
    switch (style & 7) {
    case MsgStyle::OkOnly:
        return MsgAnswer::Ok;
    case MsgStyle::YesNo:
        return MsgAnswer::No;
    default:
        return MsgAnswer::Cancel;
    }
}

} // namespace tarvex
