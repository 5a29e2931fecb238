#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace tarvex::rtf {

// Qt measures margins and image sizes in device-independent pixels, RTF in twips.
int twipsFromPixels(double pixels);

// The RTF byte stream as the writer produces it. Every character of text goes through one
// place that escapes it, control words get their delimiters, and lines are broken with
// CR LF between tokens so that none grows much beyond 200 characters.
class RtfOutput
{
public:
    void openGroup();
    void closeGroup();
    // A control word ("\\b") or symbol ("\\*"), with or without its numeric parameter.
    void controlWord(const char *word);
    void controlWord(const char *word, int parameter);
    void text(QStringView text);
    // Binary data as hex digits, in lines of their own.
    void hexData(QByteArrayView data);
    void newLine();

    const QByteArray &bytes() const { return m_bytes; }

private:
    void outChar(char16_t unit);
    void unicodeEscape(char16_t unit);
    // Called before each token: breaks the line when it is long already.
    void beginToken();
    void endDelimiter();

    QByteArray m_bytes;
    qsizetype m_lineStart = 0;
    bool m_delimiterPending = false;
};

} // namespace tarvex::rtf
