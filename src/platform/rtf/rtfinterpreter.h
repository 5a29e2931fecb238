#pragma once

#include "rtfcodepages.h"
#include "rtfdefaulttab.h"
#include "rtfdocumentbuilder.h"
#include "rtfgroupstate.h"
#include "rtfkeywords.h"
#include "rtflists.h"
#include "rtfrowdefinition.h"
#include "rtftokenizer.h"
#include "textscript.h"

#include <QByteArray>
#include <QColor>

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tarvex::rtf {

// Gives the tokens of one RTF document their meaning, in one pass, and sends the text and
// formatting of the body to a DocumentBuilder. Groups live on an explicit stack; nesting
// beyond maxDepth is only counted.
class Interpreter
{
public:
    static constexpr int maxDepth = 1000;
    static constexpr int maxTableEntries = 4096;
    static constexpr int maxColumns = 64;
    static constexpr qsizetype maxPictureBytes = 64 * 1024 * 1024;

    // Text outside escapes is in the code page of its font, or, for RTF that came as text,
    // UTF-8.
    enum class Text
    {
        CodePage,
        Utf8,
    };
    Interpreter(QByteArrayView rtf, QTextDocument &document, Text text = Text::CodePage);
    void run();

private:
    struct Font
    {
        QString name;
        int codePage = 0; // 0: the document's code page
    };

    GroupState &state() { return m_stack.back(); }
    void startGroup();
    void endGroup();
    void text(QByteArrayView bytes);
    void hexByte(unsigned char byte);
    void binary(QByteArrayView data);
    void controlWord(const Token &token);
    void controlSymbol(char symbol);
    void bodyWord(Keyword keyword, const Token &token);
    void fontTableWord(Keyword keyword, const Token &token);
    void colorTableWord(Keyword keyword, const Token &token);
    void styleSheetWord(Keyword keyword, const Token &token);
    void commitStyle();
    // Applies a style's formatting words, those of the styles it is based on first.
    void applyStyle(int index, bool paragraph);
    void pictureWord(Keyword keyword, const Token &token);
    // A table row's definition: its cells' boundaries, frames, shading and merges.
    void rowDefinitionWord(Keyword keyword, const Token &token);
    void endCellDefinition(int right);
    void listWord(Keyword keyword, const Token &token);
    void listTextBytes(QByteArrayView bytes);
    // \listtext: formatting words count as in the body, the label's characters are kept;
    // its tab ends the label.
    void labelWord(Keyword keyword, const Token &token);
    // A label's \u and \bullet, in \listtext and \pntext alike; whether the word was one.
    bool labelCharacterWord(Keyword keyword, const Token &token);
    // Whether the group just opened ends a paragraph (\par, \sect) before it closes.
    bool groupHoldsParagraphEnd() const;
    static constexpr int maxParagraphEndLookAhead = 1 << 16;
    void endLabel();
    // The list of a paragraph that followed its label in \listtext: the list of the
    // paragraph before, if it was one alike, else a list made after the label.
    int labelledList();
    void finishOldList();
    // Whether the paragraph's \pn, after the \pntext group just opened, gives it no number
    // of ours (an outline level of Word 6's): its saved label is then the only one it has.
    bool oldLabelIsTheOnlyNumber() const;
    void oldLabelWord(Keyword keyword, const Token &token);
    void emitOldLabel(const CharState &labelChars);
    std::optional<DocumentBuilder::ListItem> listItem(const ParaState &para,
                                                      QTextBlockFormat *format);
    // A list item's paragraph format with every list property but its label.
    void levelWord(ListLevelDefinition &level, Keyword keyword, const Token &token);
    QTextBlockFormat listItemFormat(const QTextBlockFormat &paragraph, const ParaState &para,
                                    int level, const ListLevelDefinition &definition,
                                    const QString &levels, int counted, bool restarts);
    bool consumeSkippedUnit();
    // The UTF-16 unit of \uN: N is signed 16-bit, a negative value counted from 65536.
    // Beyond that range, and for U+0000, the replacement character stands in.
    static char16_t unicodeUnit(int parameter);

    // Body output
    // Literal bytes are text as it stands in the file, others come from \'hh escapes.
    void bodyBytes(QByteArrayView bytes, bool literal = false);
    void flushBytes();
    void emitUnit(char16_t unit);
    void emitText(QStringView text);
    void appendBodyText(QStringView text);
    void endParagraph(bool endsCell = false);
    // Puts the builder at the table depth of the current paragraph.
    void placeParagraph();
    // The builder's format for text of the given script, or of the character c.
    void syncFormat(TextScript script = TextScript::Latin);
    void syncFormatFor(char32_t c);
    // The state with the script's own font and attributes in the Latin places.
    static CharState scriptChars(const CharState &chars, TextScript script);
    void resolveSurrogate();
    int codePage() const;
    QTextCharFormat charFormat(const CharState &chars) const;
    // The colour table's entry, invalid for 0 (the text's own) and for one the table lacks.
    QColor tableColor(int index) const;
    ParagraphRule ruleOf(const ParaState::Rule &rule) const;
    QTextBlockFormat blockFormat(const ParaState &para) const;
    QTextBlockFormat paragraphFormat(const ParaState &para);

    // Tables
    // An escaped byte is part of the name, even a ';'.
    void fontNameBytes(QByteArrayView bytes, bool escaped = false);
    int fontCodePage() const;
    void decodeFontName();
    void commitFont();
    void commitColor();
    void finishPicture();

    // Fields: each \field is numbered, its instruction kept with the field it is in.
    int startField(int outer);
    void fieldInstructionBytes(QByteArrayView bytes);
    void appendFieldInstruction(QStringView text);
    // What the text of a field's result carries: the fields it is in, and a link's target.
    void setFieldFormat(QTextCharFormat &format, const CharState &chars) const;

    Tokenizer m_tokenizer;
    const bool m_utf8Text;
    QTextDocument &m_document;
    DocumentBuilder m_builder;
    CodePages m_codePages;
    std::vector<GroupState> m_stack;
    int m_uncountedDepth = 0;
    bool m_star = false;
    int m_skip = 0;

    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    int m_defaultTab = wordDefaultTabTwips;
    std::map<int, Font> m_fonts;
    std::vector<std::optional<QColor>> m_colors;

    QByteArray m_bytes; // body bytes not yet decoded
    QString m_decoded;  // m_bytes as text, on their way to the builder
    int m_bytesCodePage = 1252;
    char16_t m_highSurrogate = 0;
    TextScript m_script = TextScript::Latin; // of the paragraph's last strong character
    std::optional<CharState> m_formatChars;
    // Files switch between a few hundred formats at most; a file that makes ever new ones
    // starts the cache afresh rather than growing it without end.
    static constexpr size_t maxCachedFormats = 4096;
    std::unordered_map<CharState, QTextCharFormat, CharStateHash> m_formatCache;
    // The block formats made from paragraph states, each made once and its hash worked
    // out once.
    std::unordered_map<ParaState, QTextBlockFormat, ParaStateHash> m_blockFormats;
    ParaState m_lastPara;
    RowDefinition m_row;       // the row of a table in the body being defined, or the last one
    RowDefinition m_nestedRow; // of a table inside a cell
    bool m_definingNested = false;
    RowDefinition &definedRow() { return m_definingNested ? m_nestedRow : m_row; }
    // The words of a border as the file gives them, until its cell ends.
    struct BorderWords
    {
        int width = 0; // twips
        int color = 0;
        QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
        bool thick = false;
    };
    // The cell's four sides, then the row's top, left, bottom, right, inner horizontal and
    // inner vertical borders.
    static constexpr int rowBorderBase = 4;
    std::array<BorderWords, 10> m_borderWords;
    std::array<bool, 4> m_cellSideGiven{};
    int m_borderTarget = -1; // the border that \brdr words describe, -1 none of these
    int m_cellBackground = -1, m_cellPattern = -1, m_cellShading = -1;
    int m_rowGap = -1, m_cellPaddingLeft = -1, m_cellPaddingRight = -1; // twips, -1 unset
    bool m_cellContinuesLeft = false, m_cellContinuesAbove = false;
    int m_footnotes = 0;
    struct Field
    {
        QString instruction;
        int outer = 0; // the field whose result holds this one, 0 for none
    };
    static constexpr size_t maxFields = 65536;
    static constexpr qsizetype maxFieldInstruction = 4096;
    static constexpr int maxFieldDepth = 16;
    std::vector<Field> m_fields;
    bool m_pageBreakBefore = false;

    int m_fontIndex = -1;
    int m_fontCharsetPage = 0;
    int m_fontCpg = 0;
    static constexpr qsizetype maxFontName = 256;
    QByteArray m_fontName; // bytes of the name not yet decoded
    QString m_fontText;    // the name decoded so far
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    // The style sheet: each style's own formatting words, and the style it is based on.
    struct StyleWord
    {
        Keyword keyword;
        int parameter;
        bool hasParameter;
    };
    struct Style
    {
        bool paragraph = true; // \s; false for \cs
        int basedOn = -1;
        std::vector<StyleWord> words;
        unsigned indentsAndSpacing = 0; // the indent and spacing words it names, as bits
    };
    static constexpr size_t maxStyleWords = 256;
    static constexpr int maxStyleChain = 16;
    std::map<int, Style> m_styles;
    std::optional<std::pair<int, Style>> m_style; // the entry being read

    ListNumbering m_numbering;
    struct ListItemFormat
    {
        QTextBlockFormat paragraph;
        bool indentsSet = false;
        ListLevelDefinition definition;
        QTextBlockFormat item;
    };
    std::map<std::tuple<int, int, int>, ListItemFormat> m_listItemFormats; // by \ls, \pn and level
    ListLevelDefinition *m_level = nullptr;
    bool m_levelTextDone = false;
    int m_overrideListId = 0;
    std::array<std::optional<int>, ListNumbering::levelCount> m_overrideStarts;
    int m_overrideLevel = -1; // the override's \lfolevel being read
    bool m_overrideStartsHere = false;
    int m_previousList = 0; // the list of the paragraph before, 0 for none
    int m_listRun = 0;
    int m_runItems = 0; // of the run, since its last list was started
    int m_runLists = 0; // started for the run after its first
    static constexpr int maxFirstListItems = 512;
    static constexpr int maxListItems = 16;
    static constexpr qsizetype maxLabel = 64;
    QByteArray m_labelBytes; // of the \listtext being read, not yet decoded
    QString m_label;
    struct LabelledList
    {
        int list = 0; // an old-style list, 0 for none
        ListLevelDefinition level;
    };
    LabelledList m_labelledList; // of the last paragraph that ended, if it was labelled
    LabelledList m_lastOldList;  // of the last \pn read
    ListLevelDefinition m_oldLevel;
    // The \pn being read numbers its paragraph only where it says it numbers the body or
    // bullets it: LibreOffice shows Word 6's outline levels (\pnlvl1 to 9), and a group that
    // names no level, without a number, so a document reads alike in both.
    bool m_oldLevelNumbers = false;
    QString m_oldBefore;
    QString m_oldAfter;

    static constexpr qsizetype maxShapePropertyName = 32;
    QByteArray m_shapePropertyName; // of the shape property being read
    QByteArray m_picture;
    bool m_pictureShown = false; // the picture's place is in the body
    int m_pictureNibble = -1;
    bool m_pictureDecodable = false;
    QByteArray m_pictureFormat;
    // Pixels all the pictures of one file may still take: 400 MB at 32 bits a pixel.
    qint64 m_picturePixelBudget = 100'000'000;
    int m_pictureWidthGoal = 0, m_pictureHeightGoal = 0;
    int m_pictureScaleX = 100, m_pictureScaleY = 100;
};

} // namespace tarvex::rtf
