#include "rtfinterpreter.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace tarvex::rtf {

namespace {

constexpr int maxIndentTwips = 31680; // 22 inches, wider than any page
constexpr int maxPictureSide = 16384;
constexpr qint64 maxPicturePixels = 25'000'000;

int clampTwips(int twips)
{
    return std::clamp(twips, -maxIndentTwips, maxIndentTwips);
}

bool flagOn(const Token &t)
{
    return !t.hasParameter || t.parameter != 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

Interpreter::Interpreter(QByteArrayView rtf, QTextDocument &document)
    : m_tokenizer(rtf)
    , m_builder(document)
{
    m_stack.reserve(64);
}

void Interpreter::run()
{
    for (;;) {
        const Token t = m_tokenizer.next();
        if (t.type == Token::Type::End)
            break;
        if (t.type == Token::Type::Text) {
            text(t.data);
            continue;
        }
        if (t.type == Token::Type::HexByte) {
            hexByte(t.byte);
            continue;
        }
        flushBytes();
        switch (t.type) {
        case Token::Type::GroupStart:
            startGroup();
            break;
        case Token::Type::GroupEnd:
            endGroup();
            break;
        case Token::Type::ControlWord:
            controlWord(t);
            break;
        case Token::Type::ControlSymbol:
            controlSymbol(t.symbol);
            break;
        case Token::Type::Binary:
            binary(t.data);
            break;
        default:
            break;
        }
        if (m_stack.empty() && m_uncountedDepth == 0 && t.type == Token::Type::GroupEnd)
            break; // the document's own group has closed; what follows is not RTF
    }
    // A file cut short still shows what it has: close every open group.
    flushBytes();
    while (!m_stack.empty())
        endGroup();
    resolveSurrogate();
    flushBytes();
    syncFormat();
    QTextBlockFormat format = paragraphFormat(m_lastPara);
    const auto item =
        m_builder.paragraphHasContent() ? listItem(m_lastPara, &format) : std::nullopt;
    m_builder.finish(format, item ? &*item : nullptr);
}

void Interpreter::startGroup()
{
    m_skip = 0;
    m_star = false;
    if (m_stack.size() >= size_t(maxDepth)) {
        ++m_uncountedDepth;
        return;
    }
    if (m_stack.empty()) {
        m_stack.emplace_back();
        return;
    }
    GroupState copy = m_stack.back();
    copy.opensItem = false;
    m_stack.push_back(copy);
}

void Interpreter::endGroup()
{
    m_skip = 0;
    m_star = false;
    if (m_uncountedDepth > 0) {
        --m_uncountedDepth;
        return;
    }
    if (m_stack.empty())
        return;
    const GroupState ending = m_stack.back();
    if (ending.destination == Destination::Body)
        m_lastPara = ending.para;
    if (ending.opensItem) {
        if (ending.destination == Destination::FontTable)
            commitFont();
        else if (ending.destination == Destination::Picture)
            finishPicture();
        else if (ending.destination == Destination::ListTable)
            m_numbering.finishList();
        else if (ending.destination == Destination::OldList)
            finishOldList();
    }
    m_stack.pop_back();
    if (!m_stack.empty() && m_stack.back().destination == Destination::Body)
        m_lastPara = m_stack.back().para;
}

bool Interpreter::consumeSkippedUnit()
{
    if (m_skip <= 0)
        return false;
    --m_skip;
    return true;
}

void Interpreter::text(QByteArrayView bytes)
{
    if (m_stack.empty())
        return;
    if (m_skip > 0) {
        const qsizetype skipped = std::min<qsizetype>(m_skip, bytes.size());
        m_skip -= int(skipped);
        bytes = bytes.sliced(skipped);
        if (bytes.isEmpty())
            return;
    }
    switch (state().destination) {
    case Destination::Body:
        bodyBytes(bytes);
        break;
    case Destination::FontTable:
        fontNameBytes(bytes);
        break;
    case Destination::ColorTable:
        for (char c : bytes) {
            if (c == ';')
                commitColor();
        }
        break;
    case Destination::LevelText:
    case Destination::OldListBefore:
    case Destination::OldListAfter:
        listTextBytes(bytes);
        break;
    case Destination::Picture:
        for (char c : bytes) {
            const int v = hexValue(c);
            if (v < 0)
                continue;
            if (m_pictureNibble < 0) {
                m_pictureNibble = v;
            } else {
                if (m_pictureDecodable && m_picture.size() < maxPictureBytes)
                    m_picture.append(char(m_pictureNibble * 16 + v));
                m_pictureNibble = -1;
            }
        }
        break;
    default:
        break;
    }
}

void Interpreter::hexByte(unsigned char byte)
{
    if (m_stack.empty() || consumeSkippedUnit())
        return;
    const char c = char(byte);
    switch (state().destination) {
    case Destination::Body:
        bodyBytes(QByteArrayView(&c, 1));
        break;
    case Destination::FontTable:
        fontNameBytes(QByteArrayView(&c, 1));
        break;
    case Destination::LevelText:
    case Destination::OldListBefore:
    case Destination::OldListAfter:
        listTextBytes(QByteArrayView(&c, 1));
        break;
    default:
        break;
    }
}

void Interpreter::binary(QByteArrayView data)
{
    if (m_stack.empty() || consumeSkippedUnit())
        return;
    if (state().destination == Destination::Picture && m_pictureDecodable &&
        m_picture.size() + data.size() <= maxPictureBytes)
        m_picture.append(data);
}

void Interpreter::controlSymbol(char symbol)
{
    if (m_stack.empty())
        return;
    if (symbol == '*') {
        m_star = true;
        return;
    }
    if (consumeSkippedUnit())
        return;
    const Destination d = state().destination;
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
        if (d == Destination::Body)
            bodyBytes(QByteArrayView(&symbol, 1));
        else if (d == Destination::FontTable)
            fontNameBytes(QByteArrayView(&symbol, 1));
        return;
    }
    if (d != Destination::Body)
        return;
    switch (symbol) {
    case '~':
        emitUnit(0x00A0);
        break;
    case '-':
        emitUnit(0x00AD);
        break;
    case '_':
        emitUnit(0x2011);
        break;
    case '\r':
    case '\n':
        endParagraph();
        break;
    default:
        break; // \: and \| belong to index entries and formulas
    }
}

void Interpreter::controlWord(const Token &token)
{
    if (m_stack.empty())
        return;
    const bool star = std::exchange(m_star, false);
    const Keyword keyword = token.overlong ? Keyword::Unknown : lookupKeyword(token.data);
    if (m_uncountedDepth > 0 && keyword != Keyword::Unicode && keyword != Keyword::Paragraph &&
        keyword != Keyword::Line && keyword != Keyword::Tab)
        return; // too deep to keep state for: only characters still count
    if (keyword != Keyword::Unicode && consumeSkippedUnit())
        return;
    GroupState &s = state();
    if (s.destination == Destination::Skipped)
        return;
    if (keyword == Keyword::Unknown) {
        if (star)
            s.destination = Destination::Skipped;
        return;
    }

    switch (keyword) {
    case Keyword::Ansi:
        m_ansiCodePage = 1252;
        return;
    case Keyword::Mac:
        m_ansiCodePage = 10000;
        return;
    case Keyword::Pc:
        m_ansiCodePage = 437;
        return;
    case Keyword::Pca:
        m_ansiCodePage = 850;
        return;
    case Keyword::AnsiCodePage:
        m_ansiCodePage = token.parameter > 0 ? token.parameter : 1252;
        return;
    case Keyword::DefaultFont:
        m_defaultFont = token.parameter;
        return;
    case Keyword::UnicodeSkip:
        s.unicodeSkip = std::clamp(token.parameter, 0, 10);
        return;
    case Keyword::SkipDestination:
    case Keyword::FieldInstruction:
    case Keyword::ListText: // the labels as text: the list definitions give them
    case Keyword::OldListText:
        s.destination = Destination::Skipped;
        return;
    case Keyword::ListTable:
        s.destination = Destination::ListTable;
        return;
    case Keyword::ListOverrideTable:
        s.destination = Destination::ListOverrideTable;
        return;
    case Keyword::OldList:
        if (s.destination != Destination::Body) {
            s.destination = Destination::Skipped;
            return;
        }
        s.destination = Destination::OldList;
        s.opensItem = true;
        m_oldLevel = ListLevelDefinition();
        m_oldBefore.clear();
        m_oldAfter.clear();
        return;
    case Keyword::FontTable:
        s.destination = Destination::FontTable;
        m_fontIndex = -1;
        return;
    case Keyword::ColorTable:
        s.destination = Destination::ColorTable;
        m_colors.clear();
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
        return;
    case Keyword::Picture:
        s.destination = Destination::Picture;
        s.opensItem = true;
        m_picture.clear();
        m_pictureNibble = -1;
        m_pictureDecodable = false;
        m_pictureWidthGoal = m_pictureHeightGoal = 0;
        m_pictureScaleX = m_pictureScaleY = 100;
        return;
    case Keyword::Object:
        s.destination = Destination::Object;
        return;
    case Keyword::ObjectResult:
        if (s.destination == Destination::Object)
            s.destination = Destination::Body;
        return;
    default:
        break;
    }

    switch (s.destination) {
    case Destination::Body:
        bodyWord(keyword, token);
        break;
    case Destination::FontTable:
        fontTableWord(keyword, token);
        break;
    case Destination::ColorTable:
        colorTableWord(keyword, token);
        break;
    case Destination::Picture:
        pictureWord(keyword, token);
        break;
    case Destination::ListTable:
    case Destination::LevelText:
    case Destination::ListOverrideTable:
    case Destination::OldList:
    case Destination::OldListBefore:
    case Destination::OldListAfter:
        listWord(keyword, token);
        break;
    default:
        break;
    }
}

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
        }
        break;
    case Destination::LevelText:
        if (keyword == Keyword::Unicode && m_level && !m_levelTextDone) {
            m_level->text += QChar(char16_t(n < 0 ? n + 65536 : std::min(n, 0xFFFF)));
            m_skip = s.unicodeSkip;
        }
        break;
    case Destination::OldListBefore:
    case Destination::OldListAfter:
        if (keyword == Keyword::Unicode) {
            QString &text = s.destination == Destination::OldListBefore ? m_oldBefore : m_oldAfter;
            if (text.size() < 64)
                text += QChar(char16_t(n < 0 ? n + 65536 : std::min(n, 0xFFFF)));
            m_skip = s.unicodeSkip;
        }
        break;
    case Destination::ListOverrideTable:
        if (keyword == Keyword::ListId)
            m_overrideListId = n;
        else if (keyword == Keyword::ListOverrideIndex)
            m_numbering.addOverride(n, m_overrideListId);
        break;
    case Destination::OldList:
        if (keyword == Keyword::OldListLevelBullet)
            m_oldLevel.numberFormat = 23;
        else if (keyword == Keyword::OldListDecimal || keyword == Keyword::OldListLevelBody)
            m_oldLevel.numberFormat = m_oldLevel.numberFormat == 23 ? 23 : 0;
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

void Interpreter::listTextBytes(QByteArrayView bytes)
{
    switch (state().destination) {
    case Destination::LevelText:
        if (!m_level)
            return;
        for (char c : bytes) {
            if (m_levelTextDone || m_level->text.size() > 64)
                return;
            if (c == ';' && !m_level->text.isEmpty()) {
                m_levelTextDone = true;
            } else if (static_cast<unsigned char>(c) < 0x20) {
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

void Interpreter::finishOldList()
{
    // Old numbering has a text before and after the number; a bullet is the text before.
    QString pattern = m_oldBefore;
    if (m_oldLevel.numberFormat != 23)
        pattern += QChar(char16_t(0)) + m_oldAfter;
    m_oldLevel.text = QChar(char16_t(pattern.size())) + pattern;
    const int id = m_numbering.addOldList(m_oldLevel);
    if (m_stack.size() >= 2)
        m_stack[m_stack.size() - 2].para.oldList = id;
}

std::optional<DocumentBuilder::ListItem> Interpreter::listItem(const ParaState &para,
                                                               QTextBlockFormat *format)
{
    // \ls wins over \pn, even when it names no list.
    std::optional<ListNumbering::Item> item;
    if (para.list != 0)
        item = m_numbering.nextItem(para.list, para.listLevel);
    else if (para.oldList < 0)
        item = m_numbering.nextItem(para.oldList, 0);
    if (!item)
        return std::nullopt;
    const int level = para.list != 0 ? para.listLevel : 0;
    format->setProperty(ListLabelProperty, item->label);
    format->setProperty(ListLevelProperty, level);
    DocumentBuilder::ListItem request;
    request.instance = item->instance;
    request.format.setStyle(item->style);
    request.format.setIndent(level + 1);
    return request;
}

void Interpreter::bodyWord(Keyword keyword, const Token &token)
{
    CharState &c = state().chars;
    ParaState &p = state().para;
    const int n = token.parameter;
    switch (keyword) {
    case Keyword::Unicode: {
        const int unit = n < 0 ? n + 65536 : n;
        emitUnit(char16_t(std::clamp(unit, 0, 0xFFFF)));
        m_skip = state().unicodeSkip;
        break;
    }
    case Keyword::Font:
        c.font = n;
        break;
    case Keyword::Plain:
        c = CharState();
        break;
    case Keyword::Bold:
        c.bold = flagOn(token);
        break;
    case Keyword::Italic:
        c.italic = flagOn(token);
        break;
    case Keyword::Underline:
        c.underline = flagOn(token);
        break;
    case Keyword::UnderlineNone:
        c.underline = false;
        break;
    case Keyword::Strike:
        c.strike = flagOn(token);
        break;
    case Keyword::FontSize:
        c.halfPoints = n > 0 ? std::min(n, 3276) : 24; // \fs0 and below: the default
        break;
    case Keyword::ForeColor:
        c.color = std::max(n, 0);
        break;
    case Keyword::BackColor:
        c.background = std::max(n, 0);
        break;
    case Keyword::Super:
        c.vertical = flagOn(token) ? 1 : 0;
        break;
    case Keyword::Sub:
        c.vertical = flagOn(token) ? -1 : 0;
        break;
    case Keyword::NoSuperSub:
        c.vertical = 0;
        break;
    case Keyword::Hidden:
        c.hidden = flagOn(token);
        break;
    case Keyword::ParagraphDefaults:
        p = ParaState();
        break;
    case Keyword::AlignLeft:
        p.alignment = Qt::AlignLeft;
        break;
    case Keyword::AlignCenter:
        p.alignment = Qt::AlignHCenter;
        break;
    case Keyword::AlignRight:
        p.alignment = Qt::AlignRight;
        break;
    case Keyword::AlignJustify:
        p.alignment = Qt::AlignJustify;
        break;
    case Keyword::LeftIndent:
        p.leftTwips = clampTwips(n);
        break;
    case Keyword::RightIndent:
        p.rightTwips = clampTwips(n);
        break;
    case Keyword::FirstLineIndent:
        p.firstLineTwips = clampTwips(n);
        break;
    case Keyword::SpaceBefore:
        p.beforeTwips = std::clamp(n, 0, maxIndentTwips);
        break;
    case Keyword::SpaceAfter:
        p.afterTwips = std::clamp(n, 0, maxIndentTwips);
        break;
    case Keyword::ListOverrideIndex:
        p.list = n;
        break;
    case Keyword::ListLevelIndex:
        p.listLevel = std::clamp(n, 0, 8);
        break;
    case Keyword::Page:
        // A page break sits inside a paragraph; it opens the next one, even at the very end.
        if (m_highSurrogate || !m_bytes.isEmpty() || m_builder.paragraphHasContent())
            endParagraph();
        m_builder.openParagraph();
        m_pageBreakBefore = true;
        break;
    case Keyword::Paragraph:
    case Keyword::Section:
    case Keyword::Cell:
    case Keyword::NestedCell:
        endParagraph();
        break;
    case Keyword::Row:
    case Keyword::NestedRow:
        if (m_highSurrogate || !m_bytes.isEmpty() || m_builder.paragraphHasContent())
            endParagraph();
        break;
    case Keyword::Line:
        emitUnit(QChar::LineSeparator);
        break;
    case Keyword::Tab:
        emitUnit(u'\t');
        break;
    case Keyword::FootnoteMark:
        emitText(QString::number(++m_footnotes));
        break;
    case Keyword::EmDash:
        emitUnit(0x2014);
        break;
    case Keyword::EnDash:
        emitUnit(0x2013);
        break;
    case Keyword::EmSpace:
        emitUnit(0x2003);
        break;
    case Keyword::EnSpace:
        emitUnit(0x2002);
        break;
    case Keyword::QmSpace:
        emitUnit(0x2005);
        break;
    case Keyword::Bullet:
        emitUnit(0x2022);
        break;
    case Keyword::LeftQuote:
        emitUnit(0x2018);
        break;
    case Keyword::RightQuote:
        emitUnit(0x2019);
        break;
    case Keyword::LeftDoubleQuote:
        emitUnit(0x201C);
        break;
    case Keyword::RightDoubleQuote:
        emitUnit(0x201D);
        break;
    case Keyword::ZeroWidthJoiner:
        emitUnit(0x200D);
        break;
    case Keyword::ZeroWidthNonJoiner:
        emitUnit(0x200C);
        break;
    case Keyword::LtrMark:
        emitUnit(0x200E);
        break;
    case Keyword::RtlMark:
        emitUnit(0x200F);
        break;
    default:
        break;
    }
}

void Interpreter::fontTableWord(Keyword keyword, const Token &token)
{
    switch (keyword) {
    case Keyword::Font:
        commitFont();
        m_fontIndex = token.parameter;
        m_fontCharsetPage = m_fontCpg = 0;
        m_fontName.clear();
        m_fontText.clear();
        state().opensItem = true;
        break;
    case Keyword::FontCharset:
        m_fontCharsetPage = codePageForCharset(token.parameter);
        break;
    case Keyword::FontCodePage:
        m_fontCpg = std::max(token.parameter, 0);
        break;
    case Keyword::Unicode:
        if (m_fontIndex >= 0 && m_fontText.size() < maxFontName) {
            decodeFontName();
            const int unit = token.parameter < 0 ? token.parameter + 65536 : token.parameter;
            m_fontText += QChar(char16_t(std::clamp(unit, 0, 0xFFFF)));
        }
        m_skip = state().unicodeSkip;
        break;
    default:
        break;
    }
}

void Interpreter::colorTableWord(Keyword keyword, const Token &token)
{
    const int v = std::clamp(token.parameter, 0, 255);
    switch (keyword) {
    case Keyword::Red:
        m_red = v;
        m_colorSet = true;
        break;
    case Keyword::Green:
        m_green = v;
        m_colorSet = true;
        break;
    case Keyword::Blue:
        m_blue = v;
        m_colorSet = true;
        break;
    default:
        break;
    }
}

void Interpreter::pictureWord(Keyword keyword, const Token &token)
{
    switch (keyword) {
    case Keyword::PngBlip:
        m_pictureDecodable = true;
        m_pictureFormat = "png";
        break;
    case Keyword::JpegBlip:
        m_pictureDecodable = true;
        m_pictureFormat = "jpeg";
        break;
    case Keyword::PictureWidthGoal:
        m_pictureWidthGoal = std::clamp(token.parameter, 0, maxIndentTwips * 4);
        break;
    case Keyword::PictureHeightGoal:
        m_pictureHeightGoal = std::clamp(token.parameter, 0, maxIndentTwips * 4);
        break;
    case Keyword::PictureScaleX:
        m_pictureScaleX = std::clamp(token.parameter, 1, 1000);
        break;
    case Keyword::PictureScaleY:
        m_pictureScaleY = std::clamp(token.parameter, 1, 1000);
        break;
    default:
        break;
    }
}

void Interpreter::fontNameBytes(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c == ';')
            commitFont();
        else if (m_fontIndex >= 0 && m_fontText.size() + m_fontName.size() < maxFontName)
            m_fontName.append(c);
    }
}

int Interpreter::fontCodePage() const
{
    // \cpg names the code page exactly; \fcharset only through a table. The name of a
    // symbol font is plain text all the same: only the text set in it maps to its glyphs.
    const int page = m_fontCpg > 0 ? m_fontCpg : m_fontCharsetPage;
    return page > 0 ? page : m_ansiCodePage;
}

void Interpreter::decodeFontName()
{
    if (m_fontName.isEmpty())
        return;
    const int page = fontCodePage();
    m_codePages.decodeAppend(page == symbolCodePage ? m_ansiCodePage : page, m_fontName,
                             &m_fontText);
    m_fontName.clear();
}

void Interpreter::commitFont()
{
    if (m_fontIndex < 0)
        return;
    if (m_fonts.size() < size_t(maxTableEntries) || m_fonts.count(m_fontIndex)) {
        decodeFontName();
        Font font;
        font.codePage = m_fontCpg > 0 ? m_fontCpg : m_fontCharsetPage;
        font.name = m_fontText.trimmed();
        m_fonts[m_fontIndex] = font;
    }
    m_fontIndex = -1;
    m_fontName.clear();
    m_fontText.clear();
    m_formatChars.reset();
    m_formatCache.clear();
}

void Interpreter::commitColor()
{
    if (m_colors.size() < size_t(maxTableEntries)) {
        if (m_colorSet)
            m_colors.emplace_back(QColor(m_red, m_green, m_blue));
        else
            m_colors.emplace_back(std::nullopt);
    }
    m_red = m_green = m_blue = 0;
    m_colorSet = false;
    m_formatChars.reset();
    m_formatCache.clear();
}

void Interpreter::finishPicture()
{
    if (!m_pictureDecodable || m_picture.isEmpty() || m_stack.size() < 2 ||
        m_stack[m_stack.size() - 2].destination != Destination::Body)
        return;
    // Data that does not even start like its format is not worth a decoder's time.
    const bool png = m_pictureFormat == "png";
    if (!m_picture.startsWith(png ? QByteArrayView("\x89PNG\r\n\x1a\n")
                                  : QByteArrayView("\xff\xd8")))
        return;
    QBuffer buffer(&m_picture);
    buffer.open(QIODevice::ReadOnly);
    // Only the decoder the file names, never one guessed from the bytes; and the size the
    // header claims is checked before anything is decoded.
    QImageReader reader(&buffer, m_pictureFormat);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (!size.isValid() || size.width() > maxPictureSide || size.height() > maxPictureSide ||
        pixels > maxPicturePixels || pixels > m_picturePixelBudget)
        return;
    const QImage image = reader.read();
    m_picture.clear();
    if (image.isNull())
        return;
    m_picturePixelBudget -= pixels;
    QSizeF shown(image.width(), image.height());
    if (m_pictureWidthGoal > 0 && m_pictureHeightGoal > 0)
        shown = QSizeF(m_pictureWidthGoal / 15.0, m_pictureHeightGoal / 15.0);
    shown =
        QSizeF(shown.width() * m_pictureScaleX / 100.0, shown.height() * m_pictureScaleY / 100.0);
    resolveSurrogate();
    syncFormat();
    m_builder.appendImage(image, shown);
}

int Interpreter::codePage() const
{
    const CharState &c = m_stack.back().chars;
    const auto it = m_fonts.find(c.font < 0 ? m_defaultFont : c.font);
    if (it != m_fonts.end() && it->second.codePage > 0)
        return it->second.codePage;
    return m_ansiCodePage;
}

void Interpreter::bodyBytes(QByteArrayView bytes)
{
    const int page = codePage();
    if (!m_bytes.isEmpty() && page != m_bytesCodePage)
        flushBytes();
    if (m_bytes.isEmpty()) {
        resolveSurrogate();
        syncFormat();
    }
    m_bytesCodePage = page;
    m_bytes.append(bytes);
}

void Interpreter::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    QString decoded;
    m_codePages.decodeAppend(m_bytesCodePage, m_bytes, &decoded);
    m_bytes.clear();
    m_builder.appendText(decoded);
}

void Interpreter::emitUnit(char16_t unit)
{
    flushBytes();
    if (QChar::isLowSurrogate(unit) && m_highSurrogate) {
        syncFormat();
        m_builder.appendChar(QChar(std::exchange(m_highSurrogate, 0)));
        m_builder.appendChar(QChar(unit));
        return;
    }
    resolveSurrogate();
    if (QChar::isHighSurrogate(unit)) {
        m_highSurrogate = unit;
        return;
    }
    syncFormat();
    m_builder.appendChar(QChar::isLowSurrogate(unit) ? QChar(QChar::ReplacementCharacter)
                                                     : QChar(unit));
}

void Interpreter::emitText(QStringView text)
{
    flushBytes();
    resolveSurrogate();
    syncFormat();
    m_builder.appendText(text);
}

void Interpreter::resolveSurrogate()
{
    if (!m_highSurrogate)
        return;
    m_highSurrogate = 0;
    syncFormat();
    m_builder.appendChar(QChar(QChar::ReplacementCharacter));
}

void Interpreter::endParagraph()
{
    flushBytes();
    resolveSurrogate();
    syncFormat();
    QTextBlockFormat format = paragraphFormat(state().para);
    const auto item = listItem(state().para, &format);
    m_builder.endParagraph(format, item ? &*item : nullptr);
}

QTextBlockFormat Interpreter::paragraphFormat(const ParaState &para)
{
    QTextBlockFormat format = blockFormat(para);
    if (std::exchange(m_pageBreakBefore, false))
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return format;
}

void Interpreter::syncFormat()
{
    if (m_stack.empty())
        return;
    const CharState &c = state().chars;
    if (m_formatChars && *m_formatChars == c)
        return;
    m_formatChars = c;
    // Files switch between a few formats all the time; each is built once.
    for (const auto &[chars, format] : m_formatCache) {
        if (chars == c) {
            m_builder.setCharFormat(format);
            return;
        }
    }
    if (m_formatCache.size() >= maxCachedFormats)
        m_formatCache.erase(m_formatCache.begin());
    m_formatCache.emplace_back(c, charFormat(c));
    m_builder.setCharFormat(m_formatCache.back().second);
}

QTextCharFormat Interpreter::charFormat(const CharState &c) const
{
    QTextCharFormat f;
    auto font = m_fonts.find(c.font);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        f.setFontFamilies({font->second.name});
    f.setFontPointSize(c.halfPoints / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    if (c.vertical > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vertical < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (c.color > 0 && size_t(c.color) < m_colors.size() && m_colors[c.color])
        f.setForeground(*m_colors[c.color]);
    if (c.background > 0 && size_t(c.background) < m_colors.size() && m_colors[c.background])
        f.setBackground(*m_colors[c.background]);
    return f;
}

QTextBlockFormat Interpreter::blockFormat(const ParaState &p)
{
    // 15 twips make one device-independent pixel.
    QTextBlockFormat f;
    f.setAlignment(p.alignment);
    f.setLeftMargin(p.leftTwips / 15.0);
    f.setRightMargin(p.rightTwips / 15.0);
    f.setTextIndent(p.firstLineTwips / 15.0);
    f.setTopMargin(p.beforeTwips / 15.0);
    f.setBottomMargin(p.afterTwips / 15.0);
    return f;
}

} // namespace tarvex::rtf
