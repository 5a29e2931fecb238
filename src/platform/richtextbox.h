#pragma once

#include "platform/stylestate.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QPrinter;
class QTextCharFormat;
class QTextDocument;

namespace tarvex {

class FileSystem;

// The rich-text editing control. It speaks in the units of its Text: every line break
// (a paragraph break, or a line separator inside a paragraph) is CR LF there and counts
// two characters in SelStart, SelLength and the length of Text.
//
// The system clipboard is never used: the built-in cut, copy and paste keys, the context
// menu, drag-and-drop and the X11 selection paste are all switched off, and their key
// presses do nothing unless a window shortcut takes them first.
class RichTextBox : public QWidget
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    // Text is also the control's default member.
    QString Text() const;
    void setText(const QString &text); // replaces all content

    QString SelText() const;
    void setSelText(const QString &text); // replaces the selection or inserts at the caret

    std::int32_t SelStart() const;
    void setSelStart(std::int32_t start); // out of range clamps; collapses the selection
    std::int32_t SelLength() const;
    void setSelLength(std::int32_t length); // out of range clamps

    StyleState SelBold() const;
    void setSelBold(bool on);
    StyleState SelItalic() const;
    void setSelItalic(bool on);
    StyleState SelUnderline() const;
    void setSelUnderline(bool on);
    void setSelStrikeThru(bool on);
    void setSelColor(std::uint32_t color); // 0x00BBGGRR
    void setSelFontName(const QString &name);
    void setSelFontSize(float points);

    // Replaces all content by the file: RTF when it starts with {\rtf, plain text otherwise.
    // Fails with FileNotFound (53) for a missing file; a failed load changes nothing.
    void LoadFile(const QString &path);
    // Writes all content as RTF, replacing any file of that name only once the new one is
    // complete.
    void SaveFile(const QString &path);
    // Prints the selection with its formatting, or all content when nothing is selected.
    void SelPrint(QPrinter &printer);

    void SetFocus();

    // Word wrap at the control's right edge (on by default).
    void setWordWrap(bool on);
    // The window-background colour of the pane, 0x00BBGGRR.
    void setBackColor(std::uint32_t color);

    // The file layer LoadFile and SaveFile go through; tests inject faults here.
    void setFileSystem(FileSystem &files);

    // The document behind the control, for reading only (benchmarks, the RTF tool, tests).
    const QTextDocument &document() const;

signals:
    void Change();
    void Click();
    void KeyUp(int keyCode, int shift);
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    class QuietChanges;

    void watchDocument();
    void replaceDocument(std::unique_ptr<QTextDocument> document);
    void mergeSelectionFormat(const QTextCharFormat &format);

    std::unique_ptr<Private> d;
};

} // namespace tarvex
