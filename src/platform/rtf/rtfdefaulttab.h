#pragma once

class QTextDocument;

namespace tarvex::rtf {

// Word's default tab width (\deftab), which LibreOffice also takes when a file gives none.
constexpr int wordDefaultTabTwips = 720;

// The default tab width a file's \deftab gives, as LibreOffice reads it: a width it cannot
// take (zero or less, or more than 32767 twips) is its own default of 1.25 cm.
constexpr int fileDefaultTab(int deftab)
{
    return deftab > 0 && deftab <= 32767 ? deftab : 709;
}

// The default tab width of a document read from a file, in twips: past a paragraph's last
// stop its tabs go to default stops that far apart, counted from the margin as word
// processors count them. A document made here has none (0), and Qt's grid of the document's
// tab stop distance, counted from where each line starts, applies.
int fileDefaultTabTwips(const QTextDocument &document);

// Keeps a file's default tab width with the document, and makes it Qt's tab stop distance too,
// for the layouts that know nothing of the margin.
void setFileDefaultTab(QTextDocument &document, int twips);

// The default tab width to write: the file's, or the width of Qt's grid the document shows.
int defaultTabTwips(const QTextDocument &document);

} // namespace tarvex::rtf
