#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;

namespace tarvex::bench {

// One formatting run of the generated sample: a stretch of text in one character format,
// optionally ending its paragraph.
struct SampleRun
{
    QString text;
    int font = 0; // index into sampleFonts()
    int points = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0; // index into sampleColours()
    bool endsParagraph = false;
};

// The same pseudo-random runs on every call with the same size, so that a measuring child
// process can rebuild what the parent wrote to disk. Stops once the RTF form would reach
// about rtfBytes.
QList<SampleRun> makeSampleRuns(qsizetype rtfBytes);

// The runs as an RTF document (Windows-1252, the way word processors write it), and as HTML.
QByteArray sampleRtf(const QList<SampleRun> &runs);
QString sampleHtml(const QList<SampleRun> &runs);

// The character format a reader should give a run.
QTextCharFormat sampleFormat(const SampleRun &run);

// The formats sampleFormat() gives each run, made in advance.
QList<QTextCharFormat> formatsOf(const QList<SampleRun> &runs);

// The RTF load floor: the sample's runs with their formats appended through one cursor
// inside one edit block, without undo history.
void buildThroughCursor(QTextDocument &document, const QList<SampleRun> &runs,
                        const QList<QTextCharFormat> &formats);

// About `bytes` of UTF-8 prose in lines of ordinary length.
QByteArray samplePlainText(qsizetype bytes);

} // namespace tarvex::bench
