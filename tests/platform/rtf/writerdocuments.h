#pragma once

#include <QString>

#include <functional>
#include <vector>

class QTextDocument;

// Documents built in code that exercise what the RTF writer must carry: character styles,
// fonts, sizes, colours, alignment, Unicode, tabs, line separators, empty paragraphs and an
// image. The round-trip test and the LibreOffice read-back test share them.
struct WriterDocument
{
    QString name;
    std::function<void(QTextDocument &)> build;
};

std::vector<WriterDocument> writerDocuments();
