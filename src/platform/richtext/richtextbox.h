#pragma once

#include "platform/richtext/stylestate.h"

#include "platform/richtext/documentcapacity.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QTextCharFormat;
class QTextDocument;

namespace tarvex {

class FileSystem;
class ParagraphLayout;

// Selected characters of one format, with the paragraph around them: for rewrites whose
// result hangs on the characters next to the run.
struct RunInParagraph
{
    QStringView paragraph;
    qsizetype start = 0;
    qsizetype length = 0;

    QStringView text() const { return paragraph.sliced(start, length); }
};

// The rich-text editing control. It speaks in the units of its Text: every line break
// (a paragraph break, or a line separator inside a paragraph) is CR LF there and counts
// two characters in SelStart, SelLength and the length of Text.
//
// The system clipboard is never used: the built-in cut, copy and paste keys, the context
// menu, drag-and-drop and the X11 selection paste are all switched off, and their key
// presses do nothing unless a window shortcut takes them first. Tab inserts a tab and the
// focus never leaves by Tab or Backtab. Undo and redo stay: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z on
// every desktop.
//
// The widget holds a QTextEdit, its focus proxy; a control set to ClickFocus is left out of
// the Tab order. Which widget and layout do the editing is this class's own business.
class RichTextBox : public QWidget
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    // Text is also the control's default member. Writing it replaces all content, text and
    // formatting: the new text is in the control's font, the caret at its start. The write
    // is one undo step: undo brings the old content back. CR LF, LF and CR written here or
    // to SelText each make one paragraph break.
    QString Text() const;
    void setText(const QString &text);
    // The length of Text, without building it.
    std::int32_t TextLength() const;
    // Text as the document holds it, in pieces, in order, read where it is kept (no copy of
    // the whole): each paragraph break is U+2029 and each line separator U+2028 there, a
    // character each; joined and made CR LF, the pieces give Text.
    void forEachDocumentTextPiece(const std::function<void(QStringView)> &visit) const;

    // The plain text of the selection, empty if none. Writing replaces the selection, or
    // inserts at the caret; then nothing is selected and the caret follows the new text,
    // which takes the style of the first character it replaces, or at the caret the style
    // the next typed character would take.
    QString SelText() const;
    // Replaces the selection; text that would not fit (whySelTextDoesNotFit) changes nothing.
    void setSelText(const QString &text);
    // Why text in place of the selection would make a paragraph or the document larger than
    // the control holds; empty when it fits. Typing is held to the same capacity.
    QString whySelTextDoesNotFit(const QString &text) const;
    // What the control holds: Qt's own limits unless a test sets small ones.
    void setCapacity(const DocumentCapacity &capacity);
    const DocumentCapacity &capacity() const;
    // Rewrites the selected characters where they stand, each keeping its formatting: map
    // gets each selected run of one format within the text of its paragraph, and gives
    // back the new text of that run; a result of another length leaves the run as it was.
    // Then, as after a SelText write, nothing is selected and the caret is at the end of
    // the former selection. One undo step, and one Change when a character changed.
    void mapSelCharacters(const std::function<QString(const RunInParagraph &)> &map);

    // Offsets in Text. A start beyond the end goes to the end, a negative one to 0, and an
    // offset between the CR and the LF of a break to just before the break. Writing
    // SelStart collapses the selection; SelLength keeps SelStart and clamps to what is left
    // (a negative length to 0).
    std::int32_t SelStart() const;
    void setSelStart(std::int32_t start);
    std::int32_t SelLength() const;
    void setSelLength(std::int32_t length);

    // True when the whole selection has the style (with nothing selected: the style the
    // next typed character takes), False when none of it has, Mixed otherwise; line breaks
    // do not count. Writes style the whole selection or, with nothing selected, the text
    // typed next at the caret.
    StyleState SelBold() const;
    // The three in one reading. A second reading of the same selection of an unchanged
    // document gives the answer remembered from the first.
    SelectionStyles SelStyles() const;
    void setSelBold(bool on);
    StyleState SelItalic() const;
    void setSelItalic(bool on);
    StyleState SelUnderline() const;
    void setSelUnderline(bool on);
    void setSelStrikeThru(bool on);
    void setSelColor(std::uint32_t color); // 0x00BBGGRR
    void setSelFontName(const QString &name);
    void setSelFontSize(float points); // in points; zero or less changes nothing
    // Runs writes as one undo step: each formatting write above is otherwise a step of its
    // own. Writes that change nothing make no step.
    void asOneUndoStep(const std::function<void()> &writes);

    // Replaces all content by the file: RTF when it starts with {\rtf, plain text otherwise.
    // Fails with FileNotFound (53) for a missing file; a failed load changes nothing. Text
    // the file leaves without a font of its own shows in the control's font. False when the
    // text is not the file's bytes as they stand (no encoding reads them all), so that
    // saving it changes the file.
    bool LoadFile(const QString &path);
    // Writes all content as RTF, replacing any file of that name only once the new one is
    // complete.
    void SaveFile(const QString &path);
    // Prints the selection with its formatting, or all content when nothing is selected,
    // on as many pages of the device (a printer, a PDF) as it needs, drawn as the control shows
    // it (printAsShown).
    void SelPrint(QPagedPaintDevice &printer);

    void SetFocus();
    // The name a screen reader gives the pane (it reads the editing widget inside).
    void setScreenReaderName(const QString &name);

    // Word wrap at the control's right edge (on by default).
    void setWordWrap(bool on);
    // The window-background colour of the pane, 0x00BBGGRR.
    void setBackColor(std::uint32_t color);

    // The file layer LoadFile and SaveFile go through; tests inject faults here.
    void setFileSystem(FileSystem &files);

    // The document behind the control, for reading only (benchmarks, the RTF tool, tests).
    const QTextDocument &document() const;

signals:
    // After each change of the text: every edit by the user (typing, deleting, undo and
    // redo, which may also bring back formatting alone), and once for each write of Text
    // or SelText or LoadFile, once the write is complete. Writing SelText that removes and
    // inserts nothing raises none. Formatting writes (SelBold ... SelFontSize, the font,
    // wrap and colour of the control) do not change the text and raise none.
    void Change();
    // A left-button click in the text area, after MouseUp; the second click of a double
    // click raises none.
    void Click();
    // A key released while the control has the focus (repeats of a held key excepted).
    // keyCode: letters and digits their capital ASCII code, F1 112, arrows 37 to 40 and
    // so on (see controlevents.h); shift: 1 Shift, 2 Ctrl, 4 Alt still held.
    void KeyUp(int keyCode, int shift);
    // button: 1 left, 2 right, 4 middle; shift as for KeyUp; x, y in twips (15 to the
    // pixel) from the control's top left. Both come after the control has moved its caret
    // or selection for the press or the release.
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    class QuietChanges;

    void watchDocument();
    void keepShownTextInPlace(ParagraphLayout &layout);
    void replaceDocument(std::unique_ptr<QTextDocument> document);
    void mergeSelectionFormat(const QTextCharFormat &format);

    std::unique_ptr<Private> d;
};

} // namespace tarvex
