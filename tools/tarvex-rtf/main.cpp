// tarvex-rtf: the editor's RTF reading and writing on the command line.
//   tarvex-rtf text FILE        the plain text the editor shows for FILE
//   tarvex-rtf runs FILE        its runs of equal formatting, then its paragraphs' structure
//                               (alignment, indents, list, table cell), one JSON object a line
//   tarvex-rtf roundtrip IN OUT reads IN and saves it to OUT the way the editor saves
// Exit status: 0 done, 1 failed (nothing written), 2 wrong usage, 3 OUT written but its
// folder not synced to the disk, so it may not survive a crash.

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/documentfile.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"
#include "platform/rtf/documentruns.h"
#include "platform/rtf/paragraphstructure.h"
#include "platform/rtf/rtfwriter.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace tarvex;

namespace {

constexpr int Ok = 0;
constexpr int Unreadable = 1;
constexpr int WrongUsage = 2;
constexpr int WrittenNotSynced = 3;

int usage()
{
    std::fputs("usage: tarvex-rtf text FILE\n"
               "       tarvex-rtf runs FILE\n"
               "       tarvex-rtf roundtrip IN OUT\n"
               "text prints one LF per line break; runs prints one JSON object per line: the runs\n"
               "(\"text\", formatting), then the paragraphs (\"paragraph\", alignment, indents,\n"
               "list, cell).\n"
               "Exit status: 0 done, 1 failed, 2 wrong usage, 3 OUT written but its folder\n"
               "not synced to the disk, so it may not survive a crash.\n",
               stderr);
    return WrongUsage;
}

void print(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

int run(const QStringList &arguments)
{
    const QString command = arguments.value(1);
    if ((command == u"text" || command == u"runs") && arguments.size() == 3) {
        const auto document = readDocumentFile(FileSystem::disk(), arguments[2]);
        if (command == u"text") {
            print(rtf::documentText(*document).toUtf8());
        } else {
            print(rtf::runsAsJsonLines(rtf::documentRuns(*document)));
            print(rtf::paragraphsAsJsonLines(rtf::documentParagraphs(*document)));
        }
        return Ok;
    }
    if (command == u"roundtrip" && arguments.size() == 4) {
        const auto document = readDocumentFile(FileSystem::disk(), arguments[2]);
        try {
            FileSystem::disk().replaceAtomically(arguments[3], rtf::writeRtf(*document));
        } catch (const RuntimeFailure &failure) {
            if (failure.number() != FolderNotSyncedNumber)
                throw;
            // The file is in place: a warning, not a failure.
            std::fprintf(stderr, "tarvex-rtf: warning: %s\n", qPrintable(failure.reason()));
            return WrittenNotSynced;
        }
        return Ok;
    }
    return usage();
}

} // namespace

int main(int argc, char *argv[])
{
    // Reading and writing need neither a display nor fonts: no GUI application, so the tool
    // runs anywhere and unformatted text shows the same defaults as in the codec's tests.
    QCoreApplication application(argc, argv);
    try {
        return run(QCoreApplication::arguments());
    } catch (const RuntimeFailure &failure) {
        std::fprintf(stderr, "tarvex-rtf: %s\n", failure.what());
        return Unreadable;
    } catch (const std::bad_alloc &) {
        std::fputs("tarvex-rtf: out of memory\n", stderr);
        return Unreadable;
    }
}
