#pragma once

#include "platform/rtf/documentruns.h"

#include <QString>
#include <QStringList>

#include <vector>

// What LibreOffice made of a document, read from its flat ODF text export (.fodt): the runs
// of equal formatting with the styles resolved through their parents and defaults, each
// paragraph's alignment ("left", "center", "right", "justify") and indents, and the number of
// pictures.
// Text of East Asian and complex scripts takes the properties LibreOffice keeps for them.
struct FlatOdtContent
{
    std::vector<tarvex::rtf::TextRun> runs;
    QStringList alignments;
    // Each paragraph's left and first-line indents in twips, as "left/first".
    QStringList indents;
    // Each paragraph's tab stops, from the margin, as "kind twips leader" joined by ", ":
    // kind l, r, c or d (decimal), the leader's character or none ("r 3000 .", "l 1440").
    QStringList tabs;
    // Each paragraph's borders above and below, as "above, below", each "none" or its line's
    // width in twips, its line and colour, and its padding ("15 double #ff0000 apart 60").
    QStringList rules;
    // Each paragraph's text.
    QStringList texts;
    // Each paragraph's list mark as "kind level label" ("decimal 0 1.", "disc 1 •"), or empty.
    QStringList lists;
    // Each paragraph's table cell as "row column depth" from 0, or empty.
    QStringList cells;
    int pictures = 0;
    QString error;
};

FlatOdtContent readFlatOdt(const QString &path);
