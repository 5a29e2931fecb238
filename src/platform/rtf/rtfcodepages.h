#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <map>
#include <memory>

namespace tarvex::rtf {

// Windows' number for the code page of symbol fonts (\fcharset2).
inline constexpr int symbolCodePage = 42;

// The Windows code page a font's \fcharset stands for, or 0 when the charset says nothing
// of its own (DEFAULT_CHARSET and unknown ones): the document's \ansicpg applies then.
int codePageForCharset(int charset);

// Decodes 8-bit RTF text by Windows code page number. Single-byte pages go through a
// table built once per page; multi-byte pages through the ICU converter. An unknown page
// reads as Windows-1252.
class CodePages
{
public:
    CodePages();
    ~CodePages();

    void decodeAppend(int codePage, QByteArrayView bytes, QString *out);

private:
    struct Page;
    Page &page(int codePage);

    static constexpr size_t maxPages = 32;
    std::map<int, std::unique_ptr<Page>> m_pages;
};

} // namespace tarvex::rtf
