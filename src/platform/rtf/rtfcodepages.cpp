/*
 * Turns a font's charset into a code page number and bytes in that page into UTF-16 text. Pure
 * ASCII is copied straight through, except in the symbol page; other text needs a page entry,
 * built on first use and kept in m_pages for the object's lifetime. Single-byte pages then read a
 * table, while multi-byte ones run a fresh decoder on each call. Nothing carries over between
 * calls, so a caller has to pass both bytes of a character together, as the interpreter does by
 * collecting them first.
 */
#include "rtfcodepages.h"

#include <QStringDecoder>

namespace tarvex::rtf {

int codePageForCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return symbolCodePage;
    // Charsets 77 to 89 are the Macintosh ones and give page numbers from 10000 up.
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 83:
        return 10005;
    case 84:
        return 10004;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 87:
        return 10021;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    // Charset 1 ends here as well; the 0 fails the interpreter's test for a positive page.
    default:
        return 0;
    }
}

namespace {

// Some Macintosh pages borrow the converter of the matching Windows page. A name built by the
// default case need not exist: page() checks it.
QByteArray converterName(int codePage)
{
    switch (codePage) {
    case 932:
    case 10001:
        return "windows-31j";
    case 10002:
        return "windows-950";
    case 10003:
        return "windows-949";
    case 10008:
        return "GBK";
    case 936:
        return "GBK";
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 852:
        return "IBM852";
    case 866:
        return "IBM866";
    case 65001:
        return "UTF-8";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

// A multi-byte page missing here would be decoded one byte at a time, and its two-byte characters
// would turn into U+FFFD.
bool isMultiByte(int codePage)
{
    switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 10001:
    case 10002:
    case 10003:
    case 10008:
    case 65001:
        return true;
    default:
        return false;
    }
}

} // namespace

struct CodePages::Page
{
    QByteArray name;
    bool multiByte = false;
    // Filled for single-byte and symbol pages; it stays zero and unread for multi-byte ones.
    std::array<char16_t, 256> table{};
};

CodePages::CodePages() = default;
CodePages::~CodePages() = default;

// Page 1252 is exempt from the limit, which ends the recursion and lets the map hold one entry
// more than maxPages. Entries are not removed, so the reference stays good when others are added.
CodePages::Page &CodePages::page(int codePage)
{
    auto it = m_pages.find(codePage);
    if (it != m_pages.end())
        return *it->second;
    // A file can name any number of pages; past a few, the rest read as Windows-1252.
    if (m_pages.size() >= maxPages && codePage != 1252)
        return page(1252);
    auto p = std::make_unique<Page>();
    p->name = converterName(codePage);
    if (!QStringDecoder(p->name.constData()).isValid())
        p->name = "windows-1252";
    p->multiByte = isMultiByte(codePage);
    if (codePage == symbolCodePage) {
        // Symbol fonts place their glyphs in the private use area, at U+F000 + byte.
        for (int b = 0; b < 256; ++b)
            p->table[b] = char16_t(b < 0x20 ? b : 0xF000 + b);
    } else if (!p->multiByte) {
        QStringDecoder decoder(p->name.constData());
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            // In page 1251 byte 0xE9 gives U+0439. A byte that does not give exactly one unit
            // becomes U+FFFD, and the reset keeps it from affecting the next byte.
            p->table[b] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
            decoder.resetState();
        }
    }
    return *m_pages.emplace(codePage, std::move(p)).first->second;
}

void CodePages::decodeAppend(int codePage, QByteArrayView bytes, QString *out)
{
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // The symbol page is left out because its ASCII range moves too: 0x41 is U+F041 there, not A.
    if (ascii && codePage != symbolCodePage) {
        out->append(QLatin1StringView(bytes));
        return;
    }
    Page &p = page(codePage);
    if (p.multiByte) {
        // A lead byte without its trail byte must not vanish: a NUL after the bytes makes
        // the converter report it, and ICU's substitute U+001A becomes U+FFFD.
        QStringDecoder decoder(p.name.constData(), QStringConverter::Flag::Stateless);
        // In page 932 the bytes 41 81 end in a lone lead byte; with the NUL after it they give A
        // and U+FFFD. The added NUL is cut off again if it came through.
        QByteArray terminated(bytes.data(), bytes.size());
        terminated.append('\0');
        QString decoded = decoder.decode(terminated);
        if (decoded.endsWith(QChar(0)))
            decoded.chop(1);
        decoded.replace(QChar(0x1A), QChar(QChar::ReplacementCharacter));
        out->append(decoded);
        return;
    }
    // The output may already hold text, so writing starts behind it. The pointer is taken after
    // the resize, which can move the buffer.
    const qsizetype start = out->size();
    out->resize(start + bytes.size());
    QChar *dst = out->data() + start;
    for (char c : bytes)
        *dst++ = QChar(p.table[static_cast<unsigned char>(c)]);
}

} // namespace tarvex::rtf
