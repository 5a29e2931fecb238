#include "rtfdefaulttab.h"

#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

namespace tarvex::rtf {

namespace {

// On the root frame's format, which goes with the document wherever it is shown.
constexpr int DefaultTabProperty = QTextFormat::UserProperty + 0x4C53;

} // namespace

int fileDefaultTabTwips(const QTextDocument &document)
{
    return document.rootFrame()->frameFormat().intProperty(DefaultTabProperty);
}

void setFileDefaultTab(QTextDocument &document, int twips)
{
    twips = std::max(twips, 1);
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.setProperty(DefaultTabProperty, twips);
    document.rootFrame()->setFrameFormat(root);
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(twips / 15.0);
    document.setDefaultTextOption(option);
}

int defaultTabTwips(const QTextDocument &document)
{
    const int file = fileDefaultTabTwips(document);
    if (file > 0)
        return file;
    const qreal distance = document.defaultTextOption().tabStopDistance();
    // Qt's layout takes a distance of zero or less for its own 80 pixels.
    return static_cast<int>(std::lround((distance > 0 ? distance : 80) * 15));
}

} // namespace tarvex::rtf
