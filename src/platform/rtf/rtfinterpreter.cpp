// The RTF reader's run loop: groups, and each token handed to the destination it belongs to.
#include "rtfinterpreter.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

namespace tarvex::rtf {

// No token is read here; run() does all the reading. The document is held by reference and must
// outlive this object.
Interpreter::Interpreter(QByteArrayView rtf, QTextDocument &document, Text text)
    : m_tokenizer(rtf)
    , m_utf8Text(text == Text::Utf8)
    , m_document(document)
    , m_builder(document)
{
    // Room for ordinary nesting without moving the states; the stack may still grow to maxDepth.
    // Growth invalidates what state() returned, so no reference to a state may be kept across
    // startGroup().
    m_stack.reserve(64);
}

bool Interpreter::groupHoldsParagraphEnd() const
{
    // A look ahead over a copy of the tokenizer, to where the group just opened closes. It
    // is bounded, so that groups opened inside one another cost no more than that each; a
    // group too long to tell is taken to hold its paragraph, so that no text is dropped.
    Tokenizer ahead = m_tokenizer;
    // Counted from inside the group just opened: an inner group goes 0, 1, 0, and the group's own
    // closing brace gives -1, which ends the search. A \par or \sect counts at whichever depth it
    // stands.
    int depth = 0;
    for (int tokens = 0; tokens < maxParagraphEndLookAhead; ++tokens) {
        const Token t = ahead.next();
        switch (t.type) {
        case Token::Type::End:
            return false;
        case Token::Type::GroupStart:
            ++depth;
            break;
        case Token::Type::GroupEnd:
            if (--depth < 0)
                return false;
            break;
        case Token::Type::ControlWord:
            // Overlong words are not looked up, the same rule controlWord() follows, so the look
            // ahead and the real pass agree on what a word is.
            if (!t.overlong) {
                const Keyword keyword = lookupKeyword(t.data);
                if (keyword == Keyword::Paragraph || keyword == Keyword::Section)
                    return true;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// True comes from one place only: the group holding the \pn closes before a word has shown that
// the paragraph is numbered or bulleted by us, is in an \ls list, or has ended.
bool Interpreter::oldLabelIsTheOnlyNumber() const
{
    // A bounded look ahead over a copy of the tokenizer, as for \listtext: past the end of
    // the \pntext group to the paragraph's \pn, which comes before its text. A paragraph
    // with no \pn, or one of a list of \ls, has its label from its list, if any.
    Tokenizer ahead = m_tokenizer;
    int depth = 0;
    std::optional<int> numberingDepth; // the depth the \pn group opened at
    for (int tokens = 0; tokens < maxParagraphEndLookAhead; ++tokens) {
        const Token t = ahead.next();
        switch (t.type) {
        case Token::Type::End:
            return false;
        case Token::Type::GroupStart:
            ++depth;
            break;
        case Token::Type::GroupEnd:
            // Until a \pn is seen the limit is INT_MIN, so the closing of the \pntext group cannot
            // match. In {\pntext 1.}{\*\pn\pnlvl1} the depth goes to -1 at the first brace, to 0
            // where \pn is read, and to -1 again at the end, which is below 0: true.
            if (--depth < numberingDepth.value_or(INT_MIN))
                return true;
            break;
        case Token::Type::ControlWord: {
            if (t.overlong)
                break;
            switch (lookupKeyword(t.data)) {
            case Keyword::Paragraph:
            case Keyword::Section:
            case Keyword::ListOverrideIndex:
            case Keyword::OldListLevelBody:
            case Keyword::OldListLevelBullet:
                return false;
            case Keyword::OldList:
                // Only the first \pn sets the depth; another one inside it must not raise the
                // limit and end the search early.
                if (!numberingDepth)
                    numberingDepth = depth;
                break;
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
    }
    // With no answer within the bound the label is skipped, the opposite default to
    // groupHoldsParagraphEnd(): here only a label is at stake, not the text of a paragraph.
    return false;
}

// Pulls tokens until the input or the outermost group ends, then closes what is open and gives the
// last paragraph its format. What a token does depends on the destination at the top of the stack.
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
        // Text and escaped bytes gather so that a character of several bytes split over tokens,
        // such as \'83\'65, is decoded whole. Any other token may change the font, the format or
        // the group, so the gathered bytes must go out first, under the state they were read in.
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
        // A closing brace before any group was opened ends the reading too, as the stack is empty
        // then as well.
        if (m_stack.empty() && m_uncountedDepth == 0 && t.type == Token::Type::GroupEnd)
            break; // the document's own group has closed; what follows is not RTF
    }
    // A file cut short still shows what it has: close every open group.
    flushBytes();
    // Each call either lowers m_uncountedDepth or pops one state, so the loop ends: 1000 states
    // and 3 uncounted groups take 1003 calls. Going through endGroup() also completes a picture,
    // style or note that was cut short.
    while (!m_stack.empty())
        endGroup();
    resolveSurrogate();
    flushBytes();
    syncFormat();
    // The stack is empty by now, so the last paragraph's state comes from the copy endGroup()
    // kept.
    QTextBlockFormat format = paragraphFormat(m_lastPara);
    // An empty last paragraph, as after a final \par, asks for no list item and so gets no number.
    // listItem() is handed the format, so this must come before the format is moved into finish().
    const auto item =
        m_builder.paragraphHasContent() ? listItem(m_lastPara, &format) : std::nullopt;
    // Before the builder lets undo record again: opening a file is no step to undo.
    setFileDefaultTab(m_document, m_defaultTab);
    m_builder.finish(std::move(format), item ? &*item : nullptr);
}

void Interpreter::startGroup()
{
    m_skip = 0;
    m_star = false;
    // Groups past the limit get no state of their own: their content runs under the state of the
    // last group that has one, and endGroup() needs the count to match their closing braces.
    if (m_stack.size() >= size_t(maxDepth)) {
        ++m_uncountedDepth;
        return;
    }
    if (m_stack.empty()) {
        m_stack.emplace_back();
        return;
    }
    // The two flags belong to the group that set them. Inherited, they would complete the item at
    // the first inner brace: in {\pict{\*\x}ffd8} the picture would be finished before its data.
    // The field number is inherited on purpose, as \fldinst and \fldrslt stand in groups inside
    // the \field.
    GroupState copy = m_stack.back();
    copy.opensItem = false;
    copy.opensNote = false;
    m_stack.push_back(copy);
}

void Interpreter::endGroup()
{
    m_skip = 0;
    m_star = false;
    // The uncounted groups are the innermost, so they close before any state is popped.
    if (m_uncountedDepth > 0) {
        --m_uncountedDepth;
        return;
    }
    if (m_stack.empty())
        return;
    const GroupState ending = m_stack.back();
    // Kept for run(), which needs a paragraph state after the last pop. If the enclosing group is
    // in the body too, its state replaces this one below; if not, as for the \result of an object,
    // this one stays.
    if (ending.destination == Destination::Body)
        m_lastPara = ending.para;
    // The destination at the group's end decides what is completed, so a group that was switched
    // to Skipped after it opened an item completes nothing.
    if (ending.opensItem) {
        if (ending.destination == Destination::FontTable)
            commitFont();
        else if (ending.destination == Destination::Picture)
            finishPicture();
        else if (ending.destination == Destination::ListTable)
            m_numbering.finishList();
        else if (ending.destination == Destination::OldList)
            finishOldList();
        else if (ending.destination == Destination::OldListLabel)
            emitOldLabel(ending.chars);
        else if (ending.destination == Destination::StyleSheet)
            commitStyle();
    }
    if (ending.opensNote) {
        // What is still pending is the note's text and must reach the builder before endNote()
        // leads it back to the body.
        flushBytes();
        resolveSurrogate();
        m_builder.endNote();
        m_formatChars.reset(); // the note's formats never reached the builder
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
        // Each character skipped is one byte, or in UTF-8 a lead byte and what continues it.
        qsizetype skipped = 0;
        // A count larger than this token carries over to the next one. In UTF-8 a count of 1 over
        // the bytes C3 A9 21 drops the first two and leaves the "!".
        while (m_skip > 0 && skipped < bytes.size()) {
            ++skipped;
            while (m_utf8Text && skipped < bytes.size() && (bytes[skipped] & 0xC0) == 0x80)
                ++skipped;
            --m_skip;
        }
        bytes = bytes.sliced(skipped);
        if (bytes.isEmpty())
            return;
    }
    switch (state().destination) {
    case Destination::Body:
        bodyBytes(bytes, true);
        break;
    case Destination::FontTable:
        fontNameBytes(bytes);
        break;
    case Destination::FieldInstruction:
        fieldInstructionBytes(bytes);
        break;
    case Destination::ListLabel:
    case Destination::OldListLabel:
        // Takes only what still fits: with 60 of 64 bytes held, 4 of 10 new ones are kept.
        if (m_labelBytes.size() < maxLabel)
            m_labelBytes.append(
                bytes.first(std::min(bytes.size(), maxLabel - m_labelBytes.size())));
        break;
    case Destination::ColorTable:
        // The colour values come as control words through colorTableWord(); in the text only the
        // semicolon counts, which ends an entry.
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
    case Destination::ShapePropertyName:
        m_shapePropertyName.append(
            bytes.first(std::min(bytes.size(), maxShapePropertyName - m_shapePropertyName.size())));
        break;
    case Destination::Picture:
        // Anything that is no hex digit, such as a line break, is passed over. The first digit of
        // a pair waits in m_pictureNibble, also across tokens: "4" at the end of one and "d" at
        // the start of the next give 4 * 16 + 13 = 77. Pairs are still counted off when the byte
        // itself is not kept.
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
    // Passed on as not literal: an escape names a byte of a code page even where the plain text is
    // UTF-8.
    case Destination::Body:
        if (byte != 0) // NUL is no character of a document, escaped or not
            bodyBytes(QByteArrayView(&c, 1));
        break;
    case Destination::FontTable:
        fontNameBytes(QByteArrayView(&c, 1), true);
        break;
    case Destination::FieldInstruction:
        fieldInstructionBytes(QByteArrayView(&c, 1));
        break;
    case Destination::ListLabel:
    case Destination::OldListLabel:
        if (m_labelBytes.size() < maxLabel)
            m_labelBytes.append(c);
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
    // A block that would pass the limit is left out whole, while hex data is cut at the limit.
    // Nothing is kept until m_pictureDecodable is set, which \pict clears.
    if (state().destination == Destination::Picture && m_pictureDecodable &&
        m_picture.size() + data.size() <= maxPictureBytes)
        m_picture.append(data);
}

void Interpreter::controlSymbol(char symbol)
{
    if (m_stack.empty())
        return;
    // Handled before the skip count, so \* is no fallback character. The flag waits for the next
    // control word or brace.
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
            fontNameBytes(QByteArrayView(&symbol, 1), true);
        else if (d == Destination::FieldInstruction)
            fieldInstructionBytes(QByteArrayView(&symbol, 1));
        return;
    }
    if (d != Destination::Body)
        return;
    // The no-break space, the soft hyphen and the non-breaking hyphen. A backslash before a line
    // break ends the paragraph, as \par does.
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

// Works in two steps. The first switch takes the words that set document-wide values or move the
// group to another destination; what is left goes to the handler of the destination the group is
// in. A destination set here lasts until the group closes, and inner groups start with it.
void Interpreter::controlWord(const Token &token)
{
    if (m_stack.empty())
        return;
    // Every word uses the star up, known or not, so it only ever marks the word right after it.
    const bool star = std::exchange(m_star, false);
    const Keyword keyword = token.overlong ? Keyword::Unknown : lookupKeyword(token.data);
    if (m_uncountedDepth > 0 && keyword != Keyword::Unicode && keyword != Keyword::Paragraph &&
        keyword != Keyword::Line && keyword != Keyword::Tab)
        return; // too deep to keep state for: only characters still count
    if (keyword != Keyword::Unicode && consumeSkippedUnit())
        return;
    GroupState &s = state();
    // Nothing leads out of Skipped but the end of the group, and inner groups inherit it. Standing
    // before the switches, this also keeps words in skipped groups from changing the code page,
    // the tables or the default font.
    if (s.destination == Destination::Skipped)
        return;
    // Only a starred unknown word hides its group; without the star the word alone is ignored and
    // the text after it still shows.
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
    case Keyword::DefaultTab:
        m_defaultTab = fileDefaultTab(token.parameter);
        return;
    case Keyword::UnicodePair:
        s.pairDestination = s.destination;
        s.destination = Destination::AnsiVersion;
        return;
    case Keyword::UnicodeVersion:
        if (s.destination == Destination::AnsiVersion)
            s.destination = s.pairDestination;
        return;
    case Keyword::UnicodeSkip:
        // Honoured however large: the fallback then runs to the group's end.
        s.unicodeSkip = std::max(token.parameter, 0);
        return;
    case Keyword::Field:
        // The field the surrounding text already belongs to becomes the outer one, 0 where there
        // is none.
        if (s.destination == Destination::Body)
            s.field = startField(s.chars.field);
        return;
    case Keyword::FieldInstruction:
        // A field inside an instruction gets no number: its own \fldinst is skipped here, while
        // the text of its \fldrslt stays in FieldInstruction and joins the outer instruction.
        s.destination = s.field > 0 && s.destination == Destination::Body
                            ? Destination::FieldInstruction
                            : Destination::Skipped;
        return;
    case Keyword::FieldResult:
        if (s.destination == Destination::Body && s.field > 0)
            s.chars.field = s.field;
        return;
    case Keyword::ListText:
        // Tested first so that the look ahead runs only for labels in the body.
        if (s.destination != Destination::Body) {
            s.destination = Destination::Skipped;
            return;
        }
        // Most writers put only the item's label there, which the list definitions give
        // again; a group that goes on to the paragraph's end holds the item itself.
        if (!groupHoldsParagraphEnd()) {
            s.destination = Destination::Skipped;
            return;
        }
        s.destination = Destination::ListLabel;
        m_labelBytes.clear();
        m_label.clear();
        return;
    case Keyword::OldListText:
        if (s.destination != Destination::Body || !oldLabelIsTheOnlyNumber()) {
            s.destination = Destination::Skipped;
            return;
        }
        flushBytes(); // the text before it keeps its own formatting
        s.destination = Destination::OldListLabel;
        // Makes endGroup() call emitOldLabel() with the label's character state once the whole
        // label is read.
        s.opensItem = true;
        m_labelBytes.clear();
        m_label.clear();
        return;
    case Keyword::SkipDestination:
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
        m_oldLevelNumbers = false;
        m_oldBefore.clear();
        m_oldAfter.clear();
        return;
    case Keyword::FontTable:
        s.destination = Destination::FontTable;
        m_fontIndex = -1;
        return;
    case Keyword::StyleSheet:
        s.destination = Destination::StyleSheet;
        return;
    case Keyword::ColorTable:
        s.destination = Destination::ColorTable;
        // A second colour table replaces the first rather than adding to it.
        m_colors.clear();
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
        return;
    case Keyword::ShapeInstance:
        s.destination = s.destination == Destination::Body || s.destination == Destination::Shape
                            ? Destination::Shape
                            : Destination::Skipped;
        return;
    case Keyword::ShapeProperty:
        s.destination =
            s.destination == Destination::Shape ? Destination::ShapeProperty : Destination::Skipped;
        return;
    case Keyword::ShapePropertyName:
    case Keyword::ShapePropertyValue:
        if (s.destination != Destination::ShapeProperty) {
            s.destination = Destination::Skipped;
            return;
        }
        s.destination = keyword == Keyword::ShapePropertyName ? Destination::ShapePropertyName
                                                              : Destination::ShapePropertyValue;
        // Cleared for a new name only: the name must outlast its own group, since a \pict in the
        // value that follows compares it with "pib".
        if (keyword == Keyword::ShapePropertyName)
            m_shapePropertyName.clear();
        return;
    case Keyword::Picture:
        // A shape's picture shows where the shape is anchored; its other pictures (fills,
        // textures) do not.
        m_pictureShown = s.destination == Destination::Body ||
                         (s.destination == Destination::ShapePropertyValue &&
                          m_shapePropertyName.trimmed() == "pib");
        // Must follow the test above, which reads the destination the picture was found in.
        s.destination = Destination::Picture;
        s.opensItem = true;
        m_picture.clear();
        m_pictureNibble = -1;
        m_pictureDecodable = false;
        m_pictureWidthGoal = m_pictureHeightGoal = 0;
        m_pictureScaleX = m_pictureScaleY = 100;
        return;
    case Keyword::Footnote:
        // A note inside a note, or outside the body, is not kept.
        if (s.destination != Destination::Body || m_builder.inNote()) {
            s.destination = Destination::Skipped;
            return;
        }
        // A pending surrogate belongs to the text before the note, so it is settled before the
        // builder turns to the note.
        resolveSurrogate();
        m_builder.beginNote();
        // The destination stays Body: the note's text and words take the same path as the
        // document's, and the builder puts them in the note until endGroup() ends it.
        s.opensNote = true;
        return;
    case Keyword::Object:
        s.destination = Destination::Object;
        return;
    case Keyword::ObjectResult:
        // Brings the object's result back into the body; the object's other groups keep the
        // destination Object, whose text is dropped.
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
    case Destination::StyleSheet:
        styleSheetWord(keyword, token);
        break;
    case Destination::Picture:
        pictureWord(keyword, token);
        break;
    case Destination::ListLabel:
        labelWord(keyword, token);
        break;
    case Destination::OldListLabel:
        oldLabelWord(keyword, token);
        break;
    case Destination::FieldInstruction:
        if (keyword == Keyword::Unicode) {
            const QChar unit(unicodeUnit(token.parameter));
            appendFieldInstruction(QStringView(&unit, 1));
            m_skip = s.unicodeSkip;
        }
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

} // namespace tarvex::rtf
