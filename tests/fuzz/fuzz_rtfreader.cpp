// libFuzzer entry point: any bytes, read as RTF and the document written as RTF again, must
// end without a sanitizer report, in bounded time and memory.

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Image plug-ins and fonts want an application object; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    // Image decoders complain about every broken picture the fuzzer makes up.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Inputs the fuzzer has not yet turned into RTF still reach the reader's inside.
    QByteArray wrapped;
    if (!tarvex::rtf::isRtf(bytes)) {
        wrapped = QByteArray("{\\rtf1 ") + bytes.toByteArray();
        bytes = wrapped;
    }
    QTextDocument document;
    if (tarvex::rtf::readRtf(bytes, document))
        (void)tarvex::rtf::writeRtf(document).size();
    return 0;
}
