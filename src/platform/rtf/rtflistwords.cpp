// The list table, the list override table, old-style paragraph numbering and the labels
// of \listtext.
#include "rtfinterpreter.h"
#include "rtfinterpreterlimits.h"

#include <algorithm>
#include <utility>

namespace tarvex::rtf {

void Interpreter::listWord(Keyword keyword, const Token &token)
{
    GroupState &s = state();
    const int n = token.parameter;
    switch (s.destination) {
    case Destination::ListTable:
        if (keyword == Keyword::List) {
            m_numbering.startList();
            s.opensItem = true;
        } else if (keyword == Keyword::ListId) {
            m_numbering.setListId(n);
        } else if (keyword == Keyword::ListLevel) {
            m_level = m_numbering.addLevel();
        } else if (m_level && keyword == Keyword::LevelNumberFormat) {
            m_level->numberFormat = n;
        } else if (m_level && keyword == Keyword::LevelStartAt) {
            m_level->startAt = std::clamp(n, 0, 32767);
        } else if (m_level && keyword == Keyword::LevelText) {
            s.destination = Destination::LevelText;
            m_level->text.clear();
            m_levelTextDone = false;
        } else if (keyword == Keyword::LevelNumbers) {
            s.destination = Destination::Skipped;
        } else if (m_level) {
            levelWord(*m_level, keyword, token);
        }
        break;
    case Destination::LevelText:
        if (keyword == Keyword::Unicode && m_level && !m_levelTextDone) {
            m_level->text += QChar(unicodeUnit(n));
            m_skip = s.unicodeSkip;
        }
        break;
    case Destination::OldListBefore:
    case Destination::OldListAfter:
        if (keyword == Keyword::Unicode) {
            QString &text = s.destination == Destination::OldListBefore ? m_oldBefore : m_oldAfter;
            if (text.size() < 64)
                text += QChar(unicodeUnit(n));
            m_skip = s.unicodeSkip;
        }
        break;
    case Destination::ListOverrideTable:
        if (keyword == Keyword::ListOverride) {
            m_overrideStarts = {};
            m_overrideLevel = -1;
        } else if (keyword == Keyword::ListId) {
            m_overrideListId = n;
        } else if (keyword == Keyword::OverrideLevel) {
            ++m_overrideLevel;
            m_overrideStartsHere = false;
        } else if (keyword == Keyword::OverrideStartAt) {
            m_overrideStartsHere = true;
        } else if (keyword == Keyword::LevelStartAt && m_overrideStartsHere &&
                   m_overrideLevel >= 0 && m_overrideLevel < ListNumbering::levelCount) {
            m_overrideStarts[std::size_t(m_overrideLevel)] = std::clamp(n, 0, 32767);
        } else if (keyword == Keyword::ListOverrideIndex) {
            m_numbering.addOverride(n, m_overrideListId, m_overrideStarts);
        }
        break;
    case Destination::OldList:
        m_oldLevelNumbers = m_oldLevelNumbers || keyword == Keyword::OldListLevelBullet ||
                            keyword == Keyword::OldListLevelBody;
        if (keyword == Keyword::OldListLevelBullet)
            m_oldLevel.numberFormat = 23;
        else if (keyword == Keyword::OldListDecimal || keyword == Keyword::OldListLevelBody)
            m_oldLevel.numberFormat = m_oldLevel.numberFormat == 23 ? 23 : 0;
        else if (keyword >= Keyword::OldListUpperRoman && keyword <= Keyword::OldListLowerLetter)
            m_oldLevel.numberFormat = 1 + int(keyword) - int(Keyword::OldListUpperRoman);
        else if (keyword == Keyword::OldListStart)
            m_oldLevel.startAt = std::clamp(n, 0, 32767);
        else if (keyword == Keyword::OldListTextBefore)
            s.destination = Destination::OldListBefore;
        else if (keyword == Keyword::OldListTextAfter)
            s.destination = Destination::OldListAfter;
        break;
    default:
        break;
    }
}

void Interpreter::levelWord(ListLevelDefinition &level, Keyword keyword, const Token &token)
{
    const int n = token.parameter;
    switch (keyword) {
    case Keyword::LevelNumberFormat:
        level.numberFormat = n;
        break;
    case Keyword::LevelStartAt:
        level.startAt = std::clamp(n, 0, 32767);
        break;
    case Keyword::LevelFollow:
        level.follow = std::clamp(n, 0, 2);
        break;
    case Keyword::LevelJustification:
        level.justification = std::clamp(n, 0, 2);
        break;
    case Keyword::LeftIndent:
        level.leftTwips = std::clamp(n, -internal::maxIndentTwips, internal::maxIndentTwips);
        break;
    case Keyword::FirstLineIndent:
        level.firstTwips = std::clamp(n, -internal::maxIndentTwips, internal::maxIndentTwips);
        break;
    case Keyword::Font:
        if (const auto font = m_fonts.find(n); font != m_fonts.end())
            level.font = font->second.name;
        break;
    case Keyword::FontSize:
        level.halfPoints = std::clamp(n, 0, 3276);
        break;
    case Keyword::Bold:
        level.bold = !token.hasParameter || n != 0;
        break;
    case Keyword::Italic:
        level.italic = !token.hasParameter || n != 0;
        break;
    case Keyword::ForeColor:
        if (const QColor color = tableColor(n); color.isValid())
            level.color = color;
        break;
    default:
        break;
    }
}

void Interpreter::listTextBytes(QByteArrayView bytes)
{
    switch (state().destination) {
    case Destination::LevelText:
        if (!m_level)
            return;
        for (char c : bytes) {
            if (m_levelTextDone || m_level->text.size() > 64)
                return;
            // The first character is the length, so a ';' in that place is kept as data. For "1."
            // the bytes are 2, 0, '.' and ';': three characters are stored, and the ';' ends the
            // text.
            if (c == ';' && !m_level->text.isEmpty()) {
                m_levelTextDone = true;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                // Low bytes are the length and the level numbers, so their values are kept as they
                // are and no code page is applied.
                m_level->text += QChar(char16_t(static_cast<unsigned char>(c)));
            } else {
                m_codePages.decodeAppend(m_ansiCodePage, QByteArrayView(&c, 1), &m_level->text);
            }
        }
        break;
    case Destination::OldListBefore:
        if (m_oldBefore.size() < 64)
            m_codePages.decodeAppend(m_ansiCodePage, bytes, &m_oldBefore);
        break;
    case Destination::OldListAfter:
        if (m_oldAfter.size() < 64)
            m_codePages.decodeAppend(m_ansiCodePage, bytes, &m_oldAfter);
        break;
    default:
        break;
    }
}

bool Interpreter::labelCharacterWord(Keyword keyword, const Token &token)
{
    switch (keyword) {
    case Keyword::Unicode:
        m_codePages.decodeAppend(codePage(), std::exchange(m_labelBytes, QByteArray()), &m_label);
        if (m_label.size() < maxLabel)
            m_label += QChar(unicodeUnit(token.parameter));
        m_skip = state().unicodeSkip;
        return true;
    case Keyword::Bullet:
        m_labelBytes += "\x95"; // in Windows-1252, as most labels are
        return true;
    default:
        return false;
    }
}

void Interpreter::labelWord(Keyword keyword, const Token &token)
{
    if (labelCharacterWord(keyword, token))
        return;
    switch (keyword) {
    case Keyword::Tab:
        endLabel();
        return;
    case Keyword::Paragraph:
    case Keyword::Section:
        // A paragraph end without a tab before it: the group held no label, only text.
        endLabel();
        emitText(std::exchange(m_label, QString()));
        bodyWord(keyword, token);
        return;
    default:
        // Characters, breaks and cells are the label's; formatting is the paragraph's.
        if (keyword < Keyword::Paragraph)
            bodyWord(keyword, token);
        return;
    }
}

void Interpreter::endLabel()
{
    m_codePages.decodeAppend(codePage(), std::exchange(m_labelBytes, QByteArray()), &m_label);
    // Some writers put the item's whole paragraph in \listtext after its label: what
    // follows the tab is the item's text. Where the group ends right after the tab, as
    // it does in most files, nothing follows.
    for (auto group = m_stack.rbegin();
         group != m_stack.rend() && group->destination == Destination::ListLabel; ++group) {
        group->destination = Destination::Body;
        group->para.afterLabel = true;
    }
}

void Interpreter::oldLabelWord(Keyword keyword, const Token &token)
{
    if (labelCharacterWord(keyword, token))
        return;
    switch (keyword) {
    case Keyword::Tab:
        m_labelBytes += '\t';
        return;
    default:
        // The label's own font and attributes; its paragraph words are the label's
        // paragraph's, which the body's own words set again.
        if (keyword >= Keyword::Font && keyword < Keyword::ParagraphDefaults)
            bodyWord(keyword, token);
        return;
    }
}

void Interpreter::emitOldLabel(const CharState &labelChars)
{
    m_codePages.decodeAppend(codePage(), std::exchange(m_labelBytes, QByteArray()), &m_label);
    if (m_label.isEmpty() || m_stack.size() < 2)
        return;
    // Shown in the label's formatting, in the paragraph the group stands in.
    GroupState &label = m_stack.back();
    label.para = m_stack[m_stack.size() - 2].para;
    label.chars = labelChars;
    emitText(std::exchange(m_label, QString()));
}

int Interpreter::labelledList()
{
    // A number between a prefix and a suffix numbers the items; any other label is a
    // bullet.
    const QString label = m_label.trimmed();
    ListLevelDefinition level;
    const auto digit =
        std::find_if(label.begin(), label.end(), [](QChar c) { return c.isDigit(); });
    if (digit != label.end()) {
        const qsizetype start = digit - label.begin();
        qsizetype end = start;
        while (end < label.size() && label[end].isDigit() && end - start < 5)
            ++end;
        level.numberFormat = 0;
        level.startAt = label.mid(start, end - start).toInt();
        const QString pattern = label.left(start) + QChar(char16_t(0)) + label.mid(end);
        level.text = QChar(char16_t(pattern.size())) + pattern;
    } else {
        const QString bullet = label.isEmpty() ? QStringLiteral("\u2022") : label;
        level.numberFormat = 23;
        level.text = QChar(char16_t(bullet.size())) + bullet;
    }
    const ListLevelDefinition &last = m_labelledList.level;
    if (m_labelledList.list == 0 || last.numberFormat != level.numberFormat ||
        last.text != level.text)
        m_labelledList = {m_numbering.addOldList(level), level};
    return m_labelledList.list;
}

void Interpreter::finishOldList()
{
    if (!m_oldLevelNumbers)
        return;
    // Old numbering has a text before and after the number; a bullet is the text before.
    QString pattern = m_oldBefore;
    if (m_oldLevel.numberFormat != 23)
        pattern += QChar(char16_t(0)) + m_oldAfter;
    m_oldLevel.text = QChar(char16_t(pattern.size())) + pattern;
    // Each paragraph carries its own numbering: one like the last goes on with its list.
    if (m_lastOldList.list == 0 || !m_lastOldList.level.numbersAlike(m_oldLevel))
        m_lastOldList = {m_numbering.addOldList(m_oldLevel), m_oldLevel};
    const int id = m_lastOldList.list;
    if (m_stack.size() >= 2)
        m_stack[m_stack.size() - 2].para.oldList = id;
}

QTextBlockFormat Interpreter::listItemFormat(const QTextBlockFormat &paragraph,
                                             const ParaState &para, int level,
                                             const ListLevelDefinition &definition,
                                             const QString &levels, int counted, bool restarts)
{
    // Items of one list level in paragraphs of one format differ only in their labels:
    // the rest is set once, each item then changing one property where it would set six.
    ListItemFormat &known = m_listItemFormats[{para.list, para.oldList, level}];
    if (known.paragraph == paragraph && known.indentsSet == para.indentsSet &&
        known.definition.numbersAlike(definition) && known.item.isValid())
        return known.item;
    QTextBlockFormat format = paragraph;
    format.setProperty(ListLevelProperty, level);
    format.setProperty(ListNumberFormatProperty, definition.numberFormat);
    format.setProperty(ListPatternProperty, definition.text);
    format.setProperty(ListStartProperty, definition.startAt);
    if (!levels.isEmpty())
        format.setProperty(ListLevelsProperty, levels);
    format.setProperty(ListCountedProperty, counted);
    if (restarts)
        format.setProperty(ListRestartProperty, true);
    if (definition.follow != 0)
        format.setProperty(ListFollowProperty, definition.follow);
    if (definition.justification != 0)
        format.setProperty(ListJustificationProperty, definition.justification);
    if (definition.leftTwips)
        format.setProperty(ListLevelLeftProperty, *definition.leftTwips);
    if (definition.firstTwips)
        format.setProperty(ListLevelFirstProperty, *definition.firstTwips);
    // A paragraph that sets no indents of its own takes its level's.
    if (!para.indentsSet) {
        const int left = std::max(definition.leftTwips.value_or(0), 0);
        format.setLeftMargin(left / 15.0);
        format.setTextIndent(std::max(definition.firstTwips.value_or(0), -left) / 15.0);
    }
    if (!definition.font.isEmpty())
        format.setProperty(ListLabelFontProperty, definition.font);
    if (definition.halfPoints > 0)
        format.setProperty(ListLabelSizeProperty, definition.halfPoints / 2.0);
    if (definition.bold)
        format.setProperty(ListLabelBoldProperty, *definition.bold);
    if (definition.italic)
        format.setProperty(ListLabelItalicProperty, *definition.italic);
    if (definition.color)
        format.setProperty(ListLabelColorProperty, *definition.color);
    // Old lists by their own number, below 0: the writer keeps the items of one list of the
    // file in one list, wherever Qt's lists of it begin.
    format.setProperty(ListOverrideProperty, para.list != 0 ? para.list : para.oldList);
    if (m_listItemFormats.size() > maxCachedFormats)
        m_listItemFormats.clear();
    known = {paragraph, para.indentsSet, definition, format};
    return format;
}

std::optional<DocumentBuilder::ListItem> Interpreter::listItem(const ParaState &para,
                                                               QTextBlockFormat *format)
{
    // \ls wins over \pn, even when it names no list.
    std::optional<ListNumbering::Item> item;
    if (para.list != 0)
        item = m_numbering.item(para.list, para.listLevel);
    else if (para.oldList < 0)
        item = m_numbering.oldItem(para.oldList);
    if (!item)
        return std::nullopt;
    // A level of the list table that shows no label, as LibreOffice's headings have in its
    // outline, leaves the paragraph at its own indents, where LibreOffice shows it: counted,
    // but no item.
    if (para.list != 0 && !item->showsLabel)
        return std::nullopt;
    const int level = item->level;
    *format = listItemFormat(*format, para, level, item->definition, item->levels, item->counted,
                             item->restarts);
    // Qt renumbers every item of a list each time one joins it: where other paragraphs come
    // between, the items go on in a list of their own, and a long run of items is split
    // into lists of a bounded length; their labels are counted on all the same. A run's
    // first list is long enough for the lists of most documents to stay whole.
    const int list = para.list != 0 ? para.list : para.oldList;
    const bool first = m_runLists == 0;
    if (list != m_previousList) {
        ++m_listRun;
        m_runItems = m_runLists = 0;
    } else if (++m_runItems >= (first ? maxFirstListItems : maxListItems)) {
        ++m_listRun;
        ++m_runLists;
        m_runItems = 0;
    }
    m_previousList = list;
    DocumentBuilder::ListItem request;
    request.key = {m_listRun, list, level};
    if (m_builder.hasList(request.key))
        return request;
    request.format.setStyle(item->style);
    if (item->prefixAndSuffix) {
        request.format.setNumberPrefix(item->prefixAndSuffix->first);
        request.format.setNumberSuffix(item->prefixAndSuffix->second);
    }
    request.format.setIndent(level + 1);
    return request;
}

} // namespace tarvex::rtf
