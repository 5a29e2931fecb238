#include "rtfmetafilebitmap.h"

#include <QtEndian>

#include <cstdint>
#include <optional>

namespace tarvex::rtf {

namespace {

constexpr qsizetype headerBytes = 18;
constexpr qsizetype recordHeaderBytes = 6; // its size in 16-bit words, then its function
constexpr qsizetype bmpFileHeaderBytes = 14;

std::uint16_t word(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint16_t>(bytes.data() + at);
}

std::uint32_t dword(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.data() + at);
}

// Where a record's bitmap starts, counted from the record's start; none for records
// without one, or whose colours are palette indices that mean nothing outside the metafile.
std::optional<qsizetype> bitmapOffset(QByteArrayView record)
{
    switch (word(record, 4)) {
    case 0x0940: // DIBBITBLT: raster operation, six coordinates
        return recordHeaderBytes + 4 + 6 * 2;
    case 0x0B41: // DIBSTRETCHBLT: raster operation, eight coordinates
        return recordHeaderBytes + 4 + 8 * 2;
    case 0x0F43: // STRETCHDIB: raster operation, colour usage, eight coordinates
        if (record.size() < recordHeaderBytes + 6 || word(record, recordHeaderBytes + 4) != 0)
            return std::nullopt;
        return recordHeaderBytes + 4 + 2 + 8 * 2;
    case 0x0D33: // SETDIBTODEV: colour usage, eight coordinates
        if (record.size() < recordHeaderBytes + 2 || word(record, recordHeaderBytes) != 0)
            return std::nullopt;
        return recordHeaderBytes + 2 + 8 * 2;
    default:
        return std::nullopt;
    }
}

// The bytes from the start of a bitmap to its pixels: its header and colour table.
std::optional<qsizetype> bitmapPixelsOffset(QByteArrayView dib)
{
    if (dib.size() < 4)
        return std::nullopt;
    const std::uint32_t headerSize = dword(dib, 0);
    if (headerSize == 12) { // the old core header: three bytes a colour
        if (dib.size() < 12)
            return std::nullopt;
        const int bits = word(dib, 10);
        return 12 + (bits <= 8 ? 3 << bits : 0);
    }
    if (headerSize < 40 || headerSize > 124 || dib.size() < 40)
        return std::nullopt;
    const int bits = word(dib, 14);
    const std::uint32_t compression = dword(dib, 16);
    std::uint32_t colours = dword(dib, 32);
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    if (colours > 256 && bits <= 8)
        return std::nullopt;
    qsizetype masks = 0; // the colour masks follow a header that has no room for them
    if (headerSize == 40 && compression == 3)
        masks = 12;
    else if (headerSize == 40 && compression == 6)
        masks = 16;
    if (colours > std::uint32_t(dib.size()))
        return std::nullopt;
    return qsizetype(headerSize) + masks + qsizetype(colours) * 4;
}

QByteArray bmpFile(QByteArrayView dib, qsizetype pixelsOffset)
{
    QByteArray file(bmpFileHeaderBytes, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<std::uint32_t>(std::uint32_t(bmpFileHeaderBytes + dib.size()), file.data() + 2);
    qToLittleEndian<std::uint32_t>(std::uint32_t(bmpFileHeaderBytes + pixelsOffset),
                                   file.data() + 10);
    file.append(dib);
    return file;
}

} // namespace

QByteArray metafileBitmap(QByteArrayView metafile)
{
    qsizetype at = headerBytes;
    while (at + recordHeaderBytes <= metafile.size()) {
        const qint64 size = qint64(dword(metafile, at)) * 2;
        if (size < recordHeaderBytes || size > metafile.size() - at)
            return {};
        const QByteArrayView record = metafile.sliced(at, size);
        if (const auto offset = bitmapOffset(record); offset && *offset < record.size()) {
            const QByteArrayView dib = record.sliced(*offset);
            const auto pixels = bitmapPixelsOffset(dib);
            if (pixels && *pixels < dib.size())
                return bmpFile(dib, *pixels);
        }
        at += size;
    }
    return {};
}

} // namespace tarvex::rtf
