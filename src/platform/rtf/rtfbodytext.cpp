// The body's text: bytes decoded in their font's code page, characters and paragraph ends.
#include "rtfinterpreter.h"

#include <utility>

namespace tarvex::rtf {

int Interpreter::codePage() const
{
    // Bytes are in the code page of the font the run's own script words name.
    const CharState &c = m_stack.back().chars;
    // The Latin font also serves a script that names none of its own. A negative number means no
    // font was chosen, so the default font is looked up.
    int font = c.font;
    if (c.rightToLeft && c.complexFont != CharState::sameAsLatin)
        font = c.complexFont;
    else if (!c.rightToLeft && c.doubleByte && c.eastAsianFont != CharState::sameAsLatin)
        font = c.eastAsianFont;
    const auto it = m_fonts.find(font < 0 ? m_defaultFont : font);
    if (it != m_fonts.end() && it->second.codePage > 0)
        return it->second.codePage;
    // A font missing from the table, or one whose charset gave page 0, leaves the document's own
    // page.
    return m_ansiCodePage;
}

// RTF writes code units as signed 16-bit numbers, so negative ones wrap: -3913 + 65536 = 61623,
// which is U+F0B7. Zero and values outside both ranges become U+FFFD, so no NUL gets into the
// text.
char16_t Interpreter::unicodeUnit(int parameter)
{
    if (parameter == 0 || parameter < -0x8000 || parameter > 0xFFFF)
        return char16_t(QChar::ReplacementCharacter);
    return char16_t(parameter < 0 ? parameter + 0x10000 : parameter);
}

void Interpreter::bodyBytes(QByteArrayView bytes, bool literal)
{
    const int page = literal && m_utf8Text ? 65001 : codePage();
    if (!m_bytes.isEmpty() && page != m_bytesCodePage)
        flushBytes();
    if (m_bytes.isEmpty())
        resolveSurrogate();
    m_bytesCodePage = page;
    m_bytes.append(bytes);
}

void Interpreter::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // Both buffers keep their capacity from run to run.
    m_decoded.resize(0);
    m_codePages.decodeAppend(m_bytesCodePage, m_bytes, &m_decoded);
    m_bytes.resize(0);
    appendBodyText(m_decoded);
}

void Interpreter::placeParagraph()
{
    const int depth = state().para.tableDepth();
    if (depth == 0 && m_builder.tableDepth() == 0)
        return;
    // The row definition of a nested table comes after its cells: a definition read is
    // for the rows of a table in the body only.
    m_builder.placeAtDepth(depth, m_row);
}

void Interpreter::appendBodyText(QStringView text)
{
    if (m_stack.empty() || !state().chars.hasScriptFormats()) {
        syncFormat();
        m_builder.appendText(text);
        return;
    }
    // The last script is handed to the next call, so text arriving in pieces continues as it would
    // in one; endParagraph() starts over with Latin.
    m_script =
        forEachScriptRun(text, m_script, [&](qsizetype start, qsizetype length, TextScript script) {
            syncFormat(script);
            m_builder.appendText(text.sliced(start, length));
        });
}

void Interpreter::emitUnit(char16_t unit)
{
    flushBytes();
    if (QChar::isLowSurrogate(unit) && m_highSurrogate) {
        // The format is chosen for the whole character before either half goes in: D83D and DE00
        // are looked up as U+1F600.
        syncFormatFor(QChar::surrogateToUcs4(m_highSurrogate, unit));
        m_builder.appendChar(QChar(std::exchange(m_highSurrogate, 0)));
        m_builder.appendChar(QChar(unit));
        return;
    }
    resolveSurrogate();
    if (QChar::isHighSurrogate(unit)) {
        m_highSurrogate = unit;
        return;
    }
    // A low surrogate with no high one before it is replaced too.
    const QChar ch = QChar::isLowSurrogate(unit) ? QChar(QChar::ReplacementCharacter) : QChar(unit);
    syncFormatFor(ch.unicode());
    m_builder.appendChar(ch);
}

void Interpreter::emitText(QStringView text)
{
    flushBytes();
    resolveSurrogate();
    appendBodyText(text);
}

void Interpreter::resolveSurrogate()
{
    if (!m_highSurrogate)
        return;
    m_highSurrogate = 0;
    syncFormatFor(QChar::ReplacementCharacter);
    m_builder.appendChar(QChar(QChar::ReplacementCharacter));
}

void Interpreter::endParagraph(bool endsCell)
{
    flushBytes();
    resolveSurrogate();
    if (m_builder.inNote()) {
        // A note's paragraphs are lines of its text: no list or page break of the body's.
        m_builder.endParagraph(QTextBlockFormat());
        return;
    }
    syncFormat();
    QTextBlockFormat format = paragraphFormat(state().para);
    ParaState para = state().para;
    if (para.afterLabel && para.list == 0 && para.oldList == 0)
        para.oldList = labelledList();
    else
        m_labelledList.list = 0;
    const auto item = listItem(para, &format);
    if (!item)
        m_previousList = 0;
    if (endsCell)
        m_builder.endCell(std::move(format), item ? &*item : nullptr);
    else
        m_builder.endParagraph(std::move(format), item ? &*item : nullptr);
    m_script = TextScript::Latin;
}

} // namespace tarvex::rtf
