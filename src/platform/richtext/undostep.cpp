#include "platform/richtext/undostep.h"

#include <QAbstractUndoItem>
#include <QTextCursor>
#include <QTextDocument>

namespace tarvex {

namespace {

// Changes nothing: it only stands between a step and the typing after it.
class StepEnd final : public QAbstractUndoItem
{
public:
    void undo() override {}
    void redo() override {}
};

} // namespace

void endUndoStep(QTextCursor &cursor)
{
    cursor.document()->appendUndoItem(new StepEnd);
    cursor.endEditBlock();
}

} // namespace tarvex
