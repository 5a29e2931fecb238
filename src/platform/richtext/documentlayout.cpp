#include "platform/richtext/documentlayout.h"

#include "platform/richtext/layoutcompletion.h"
#include "platform/richtext/paragraphlayout.h"
#include "platform/richtext/tablelayout.h"

#include <QTextDocument>

namespace tarvex {

namespace {

void installQtLayout(QTextDocument &document)
{
    // With no layout set, the document makes Qt's own on the first request; it keeps data
    // of its own with the tables.
    forgetTableLayouts(*document.rootFrame());
    document.setDocumentLayout(nullptr);
    document.documentLayout();
    new LayoutCompletion(document);
}

} // namespace

void installLayout(QTextDocument &document)
{
    if (!ParagraphLayout::suits(document)) {
        new LayoutCompletion(document);
        return;
    }
    auto *layout = new ParagraphLayout(&document);
    // Queued: the switch deletes the layout, which is still at work when it reports.
    QObject::connect(
        layout, &ParagraphLayout::framesAppeared, &document,
        [&document] { installQtLayout(document); }, Qt::QueuedConnection);
    document.setDocumentLayout(layout);
}

} // namespace tarvex
