#pragma once

class QTextDocument;
class QTextImageFormat;

namespace tarvex::rtf {

class RtfOutput;

// Writes the image a format shows as a \pict group: PNG data as it is (JPEG too), any other
// image re-encoded as PNG. An image the document cannot give is left out.
void writePicture(RtfOutput &out, const QTextDocument &document, const QTextImageFormat &format);

} // namespace tarvex::rtf
