#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <vector>

class QTextCharFormat;
class QTextDocument;

namespace tarvex::rtf {

// The formatting a stretch of text shows, with the document's defaults filled in where the
// text's own format leaves a property unset.
struct RunFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QString font;
    double size = 0; // points
    QColor color;    // invalid: the automatic colour

    friend bool operator==(const RunFormat &, const RunFormat &) = default;
};

RunFormat runFormat(const QTextCharFormat &format, const QTextDocument &document);

// The font family and size text shows when its format names none.
QString defaultFontFamily(const QTextDocument &document);
double defaultFontSize(const QTextDocument &document);

// A stretch of text of equal formatting. Paragraph breaks and line separators appear as
// "\n" within the run before them; an image appears as U+FFFC.
struct TextRun
{
    QString text;
    RunFormat format;

    friend bool operator==(const TextRun &, const TextRun &) = default;
};

std::vector<TextRun> documentRuns(const QTextDocument &document);

// The plain text of a document: one "\n" per paragraph break or line separator; images have
// no text.
QString documentText(const QTextDocument &document);

// One JSON object per run and line: text, bold, italic, underline, strike, font, size and
// color ("#rrggbb"; the automatic colour shows as black).
QByteArray runsAsJsonLines(const std::vector<TextRun> &runs);

// Appends text to out as a JSON string, quotes and escapes included.
void appendJsonString(QByteArray &out, const QString &text);

} // namespace tarvex::rtf
