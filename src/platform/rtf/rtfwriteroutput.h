#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <cstddef>
#include <cstring>
#include <string_view>

namespace tarvex::rtf {

// Qt measures margins and image sizes in device-independent pixels, RTF in twips.
int twipsFromPixels(double pixels);

// The RTF byte stream as the writer produces it. Every character of text goes through one
// place that escapes it, control words get their delimiters, and lines are broken with
// CR LF between tokens so that none grows much beyond 200 characters.
class RtfOutput
{
public:
    // Room for about this many bytes, so that a large document is not copied while it grows.
    void reserve(std::size_t bytes) { ensure(bytes); }

    void openGroup();
    void closeGroup();
    // A control word ("\\b") or symbol ("\\*"), with or without its numeric parameter.
    void controlWord(std::string_view word);
    void controlWord(std::string_view word, int parameter);
    void text(QStringView text);
    // One byte as \'hh, with nothing around it.
    void hexByte(unsigned char byte);
    // Binary data as hex digits, in lines of their own.
    void hexData(QByteArrayView data);
    void newLine();

    // The bytes written, handed over: the output is empty afterwards.
    QByteArray take();

    // Output kept to be written again. The bytes of tokens depend only on the column they
    // start at and on whether a control word before them still wants its delimiter, so from
    // a place alike, the same tokens can be repeated as their bytes instead of made again.
    struct Place
    {
        std::size_t at = 0;
        std::size_t column = 0;
        bool delimiterPending = false;
    };
    struct Recording
    {
        Place from;
        QByteArray bytes;
        std::size_t lineStart = 0; // in bytes, after its last line break; 0 for none
        bool delimiterPending = false;
    };
    Place place() const { return {m_used, column(), m_delimiterPending}; }
    bool standsAsAt(const Place &other) const
    {
        return column() == other.column && m_delimiterPending == other.delimiterPending;
    }
    Recording recordedSince(const Place &from) const;
    // Writes the recording again where the output stands as it did where it was made;
    // elsewhere writes nothing and returns false.
    bool repeat(const Recording &recording);

private:
    void outChar(char16_t unit);
    void unicodeEscape(char16_t unit);
    // Called before each token: breaks the line when it is long already.
    void beginToken();
    // A control word ends at the first character that is not a letter or digit; a space
    // there belongs to the word, so text after it never runs into it.
    void endDelimiter()
    {
        if (m_delimiterPending) {
            put(' ');
            m_delimiterPending = false;
        }
    }
    void appendNumber(int number);
    std::size_t column() const { return m_used - m_lineStart; }

    // The buffer: bytes are stored through a plain pointer, with room made beforehand.
    void ensure(std::size_t room)
    {
        if (m_capacity - m_used < room)
            grow(room);
    }
    void grow(std::size_t room);
    void put(char c)
    {
        ensure(1);
        m_data[m_used++] = c;
    }
    void put(const char *bytes, std::size_t count)
    {
        ensure(count);
        std::memcpy(m_data + m_used, bytes, count);
        m_used += count;
    }
    void put(std::string_view word) { put(word.data(), word.size()); }

    QByteArray m_bytes;
    char *m_data = nullptr;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
    std::size_t m_lineStart = 0;
    bool m_delimiterPending = false;
};

} // namespace tarvex::rtf
