#pragma once

#include "platform/rtf/documentruns.h"

#include <QString>
#include <QStringList>

#include <vector>

// What LibreOffice made of a document, read from its flat ODF text export (.fodt): the runs
// of equal formatting with the styles resolved through their parents and defaults, each
// paragraph's alignment ("left", "center", "right", "justify") and indents, and the number of
// pictures.
struct FlatOdtContent
{
    std::vector<tarvex::rtf::TextRun> runs;
    QStringList alignments;
    // Each paragraph's left and first-line indents in twips, as "left/first".
    QStringList indents;
    int pictures = 0;
    QString error;
};

FlatOdtContent readFlatOdt(const QString &path);
