#pragma once

#include <QByteArrayView>

namespace tarvex::rtf {

// The control words the reader gives a meaning to. Words that start a group whose text
// must not show all map to SkipDestination.
enum class Keyword
{
    Unknown,
    Known, // understood, and nothing to do: keeps a \* group showing
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    UnicodePair,    // \upr: text for readers without Unicode, then its \ud
    UnicodeVersion, // \ud
    // destinations
    FontTable,
    ColorTable,
    StyleSheet,
    ParagraphStyle,
    CharacterStyle,
    OtherStyle, // section and table styles: defined, never applied
    BasedOn,
    SkipDestination,
    Picture,
    Object,
    ObjectResult,
    Field,
    FieldInstruction,
    FieldResult,
    ListText,
    ListTable,
    ListOverrideTable,
    List,
    ListId,
    ListLevel,
    LevelText,
    LevelNumbers,
    LevelNumberFormat,
    LevelStartAt,
    ListOverride,
    OldListText,
    OldList,
    OldListLevelBullet,
    OldListLevelBody,
    OldListDecimal,
    OldListStart,
    OldListTextAfter,
    OldListTextBefore,
    OldListFont,
    // font and colour tables
    Font,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    // character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    ForeColor,
    BackColor,
    Super,
    Sub,
    NoSuperSub,
    Hidden,
    // which script the following font and attribute words are for, and the words for them
    RightToLeftRun,
    LeftToRightRun,
    SingleByteRun,
    DoubleByteRun,
    AssociatedFont,
    AssociatedFontSize,
    AssociatedBold,
    AssociatedItalic,
    // paragraph formatting
    ParagraphDefaults,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    ListOverrideIndex,
    ListLevelIndex,
    // tables
    InTable,
    TableDepth,
    RowDefaults,
    CellBoundary,
    // pictures
    PngBlip,
    JpegBlip,
    PictureWidthGoal,
    PictureHeightGoal,
    PictureScaleX,
    PictureScaleY,
    // breaks and characters
    Paragraph,
    Line,
    Tab,
    Page,
    Section,
    Cell,
    NestedCell,
    Row,
    NestedRow,
    FootnoteMark,
    EmDash,
    EnDash,
    EmSpace,
    EnSpace,
    QmSpace,
    Bullet,
    LeftQuote,
    RightQuote,
    LeftDoubleQuote,
    RightDoubleQuote,
    ZeroWidthJoiner,
    ZeroWidthNonJoiner,
    LtrMark,
    RtlMark,
};

Keyword lookupKeyword(QByteArrayView word);

} // namespace tarvex::rtf
