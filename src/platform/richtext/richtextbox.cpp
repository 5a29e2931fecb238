#include "platform/richtext/richtextbox.h"

#include "platform/dialogs/colorref.h"
#include "platform/fileio/documentfile.h"
#include "platform/fileio/filesystem.h"
#include "platform/richtext/controlevents.h"
#include "platform/richtext/controltext.h"
#include "platform/richtext/documentlayout.h"
#include "platform/richtext/exactnearcaret.h"
#include "platform/richtext/fragmentwalk.h"
#include "platform/richtext/paragraphlayout.h"
#include "platform/richtext/printasshown.h"
#include "platform/richtext/rawtextpieces.h"
#include "platform/richtext/richtexteditor.h"
#include "platform/richtext/selectionstyle.h"
#include "platform/richtext/textoffsets.h"
#include "platform/richtext/undostep.h"
#include "platform/rtf/rtfwriter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPagedPaintDevice>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QVBoxLayout>

#include <optional>
#include <vector>

namespace tarvex {

namespace {

// Every CR LF, LF or CR becomes one paragraph break.
QString toDocumentText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The keys through which QTextEdit would reach the system clipboard.
bool isClipboardKey(const QKeyEvent &event)
{
    if (event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Copy) ||
        event.matches(QKeySequence::Paste) || event.matches(QKeySequence::SelectAll))
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    switch (event.key()) {
    case Qt::Key_Insert:
        return modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
    case Qt::Key_Delete:
        return modifiers & Qt::ShiftModifier;
    case Qt::Key_Cut:
    case Qt::Key_Copy:
    case Qt::Key_Paste:
        return true;
    default:
        return false;
    }
}

enum class History
{
    None,
    Undo,
    Redo
};

// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, whatever the desktop's key scheme says
// (X11's has no Ctrl+Y).
History historyKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event.key() == Qt::Key_Z && modifiers == Qt::ControlModifier)
        return History::Undo;
    if ((event.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
        (event.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)))
        return History::Redo;
    return History::None;
}

bool isBacktab(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Backtab ||
           (event.key() == Qt::Key_Tab && (event.modifiers() & Qt::ShiftModifier));
}

// The modifiers still held once this key is up: a modifier key's own release no longer
// holds it down.
Qt::KeyboardModifiers heldAfterRelease(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Shift:
        return modifiers & ~Qt::ShiftModifier;
    case Qt::Key_Control:
        return modifiers & ~Qt::ControlModifier;
    case Qt::Key_Alt:
        return modifiers & ~Qt::AltModifier;
    default:
        return modifiers;
    }
}

// The format of the character at position, which must not be a block's end.
QTextCharFormat formatOfCharacterAt(QTextDocument &document, int position)
{
    QTextCursor after(&document);
    after.setPosition(position + 1);
    return after.charFormat();
}

} // namespace

struct RichTextBox::Private
{
    RichTextEditor *edit = nullptr;
    FileSystem *files = nullptr;
    DocumentCapacity capacity;
    std::unique_ptr<TextOffsets> offsets;
    QMetaObject::Connection changes;
    // While above zero, document changes raise no Change: the write in progress raises it
    // once when it is done, or not at all when it changed formatting only.
    int quiet = 0;
    // Counts every change of the document's text or formats, and each new document.
    quint64 edits = 0;

    // The last styles read over a selection, and what they were read over.
    struct StylesMemo
    {
        quint64 edits = 0;
        int from = 0;
        int to = 0;
        QFont font;
        SelectionStyles styles;
    };
    std::optional<StylesMemo> styles;

    QTextCursor cursor() const { return edit->textCursor(); }
    QTextDocument &doc() const { return *edit->document(); }
    FileSystem &fileSystem() const;
};

// Holds Change back for the life of a write.
class RichTextBox::QuietChanges
{
public:
    explicit QuietChanges(RichTextBox::Private &d)
        : m_d(d)
    {
        ++m_d.quiet;
    }
    ~QuietChanges() { --m_d.quiet; }
    QuietChanges(const QuietChanges &) = delete;
    QuietChanges &operator=(const QuietChanges &) = delete;

private:
    RichTextBox::Private &m_d;
};

RichTextBox::RichTextBox(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->edit = new RichTextEditor(*this, this);
    layout->addWidget(d->edit);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(d->edit);

    d->edit->setTabChangesFocus(false);
    d->edit->setAcceptDrops(false);
    d->edit->setLineWrapMode(QTextEdit::WidgetWidth);
    d->edit->installEventFilter(this);
    installLayout(d->doc());
    watchDocument();
}

RichTextBox::~RichTextBox()
{
    // The editor goes first, while everything it refers to is still here.
    QObject::disconnect(d->changes);
    d->offsets.reset();
    d->edit->removeEventFilter(this);
    delete d->edit;
}

void RichTextBox::watchDocument()
{
    QObject::disconnect(d->changes);
    d->offsets = std::make_unique<TextOffsets>(d->doc());
    if (auto *layout = qobject_cast<ParagraphLayout *>(d->doc().documentLayout()))
        keepShownTextInPlace(*layout);
    ++d->edits;
    d->changes = connect(&d->doc(), &QTextDocument::contentsChanged, this, [this] {
        ++d->edits;
        if (d->quiet == 0)
            emit Change();
    });
}

void RichTextBox::keepShownTextInPlace(ParagraphLayout &layout)
{
    // The paragraph at the top of the view and how far into it the view starts.
    struct Anchor
    {
        QTextBlock block;
        qreal offset = 0;
    };
    auto anchor = std::make_shared<Anchor>();
    QScrollBar &bar = *d->edit->verticalScrollBar();
    connect(&layout, &ParagraphLayout::aboutToMoveParagraphs, this, [&layout, &bar, anchor] {
        anchor->block = layout.blockAt(bar.value());
        anchor->offset = bar.value() - layout.blockBoundingRect(anchor->block).top();
    });
    connect(&layout, &ParagraphLayout::paragraphsMoved, this, [&layout, &bar, anchor] {
        if (anchor->block.isValid() && bar.value() > 0)
            bar.setValue(qRound(layout.blockBoundingRect(anchor->block).top() + anchor->offset));
    });
}

QString RichTextBox::Text() const
{
    return toControlText(d->doc().toRawText());
}

void RichTextBox::setText(const QString &text)
{
    {
        QuietChanges quiet(*d);
        // Through a cursor, as one edit: QTextDocument::setPlainText would forget the undo
        // history.
        QTextCursor cursor(&d->doc());
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        if (QTextList *list = cursor.currentList())
            list->remove(cursor.block());
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setBlockCharFormat(QTextCharFormat());
        cursor.insertText(toDocumentText(text), QTextCharFormat());
        endUndoStep(cursor);
        // A frame (a table) that the cursor could not take out leaves more than the text.
        if (d->doc().characterCount() != cursor.position() + 1 ||
            !d->doc().rootFrame()->childFrames().isEmpty())
            d->doc().setPlainText(toDocumentText(text));
        d->edit->setCurrentCharFormat(QTextCharFormat());
        d->edit->moveCursor(QTextCursor::Start);
    }
    emit Change();
}

std::int32_t RichTextBox::TextLength() const
{
    return d->offsets->length();
}

void RichTextBox::forEachDocumentTextPiece(const std::function<void(QStringView)> &visit) const
{
    forEachRawTextPiece(d->doc(), visit);
}

QString RichTextBox::SelText() const
{
    return toControlText(d->cursor().selectedText());
}

QString RichTextBox::whySelTextDoesNotFit(const QString &text) const
{
    return whyReplacementDoesNotFit(d->cursor(), toDocumentText(text), d->capacity);
}

void RichTextBox::setCapacity(const DocumentCapacity &capacity)
{
    d->capacity = capacity;
}

const DocumentCapacity &RichTextBox::capacity() const
{
    return d->capacity;
}

void RichTextBox::setSelText(const QString &text)
{
    QTextCursor cursor = d->cursor();
    if (!cursor.hasSelection() && text.isEmpty())
        return;
    // A paragraph Qt cannot lay out would crash the control: such text is not taken.
    if (!whySelTextDoesNotFit(text).isEmpty())
        return;
    {
        QuietChanges quiet(*d);
        // The new text takes the style of what it replaces, or the caret's style.
        QTextCharFormat format = cursor.hasSelection()
                                     ? formatOfCharacterAt(d->doc(), cursor.selectionStart())
                                     : cursor.charFormat();
        format.clearProperty(QTextFormat::ObjectType);
        // A footnote is its mark's tool tip: text written beside the mark is not its mark.
        format.clearProperty(QTextFormat::TextToolTip);
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertText(toDocumentText(text), format);
        endUndoStep(cursor);
        d->edit->setTextCursor(cursor);
    }
    emit Change();
}

void RichTextBox::mapSelCharacters(const std::function<QString(const RunInParagraph &)> &map)
{
    QTextCursor cursor = d->cursor();
    if (!cursor.hasSelection())
        return;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();

    // What to write where, found before anything changes: only the characters that map to
    // others, in runs, each with the format of its fragment.
    struct Rewrite
    {
        int position;
        QString text;
        QTextCharFormat format;
    };
    std::vector<Rewrite> rewrites;
    QTextBlock block;
    QString paragraph;
    forEachFragment(d->doc(), from, to, [&](const QTextFragment &fragment) {
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (!block.isValid() || !block.contains(start)) {
            block = d->doc().findBlock(start);
            paragraph = block.text();
        }
        const RunInParagraph run{paragraph, start - block.position(), end - start};
        const QStringView part = run.text();
        const QString mapped = map(run);
        if (mapped.size() != part.size())
            return true;
        for (qsizetype i = 0; i < part.size();) {
            if (mapped.at(i) == part.at(i)) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < part.size() && mapped.at(j) != part.at(j))
                ++j;
            rewrites.push_back(
                {start + static_cast<int>(i), mapped.sliced(i, j - i), fragment.charFormat()});
            i = j;
        }
        return true;
    });

    if (!rewrites.empty()) {
        QuietChanges quiet(*d);
        QTextCursor write(&d->doc());
        write.beginEditBlock();
        for (const Rewrite &rewrite : rewrites) {
            write.setPosition(rewrite.position);
            write.setPosition(rewrite.position + static_cast<int>(rewrite.text.size()),
                              QTextCursor::KeepAnchor);
            write.insertText(rewrite.text, rewrite.format);
        }
        endUndoStep(write);
    }
    cursor.setPosition(to);
    d->edit->setTextCursor(cursor);
    if (!rewrites.empty())
        emit Change();
}

std::int32_t RichTextBox::SelStart() const
{
    return d->offsets->offsetOf(d->cursor().selectionStart());
}

void RichTextBox::setSelStart(std::int32_t start)
{
    const ExactNearCaret exact(*d->edit);
    QTextCursor cursor = d->cursor();
    cursor.setPosition(d->offsets->positionOf(start));
    d->edit->setTextCursor(cursor);
}

std::int32_t RichTextBox::SelLength() const
{
    const QTextCursor cursor = d->cursor();
    return d->offsets->offsetOf(cursor.selectionEnd()) -
           d->offsets->offsetOf(cursor.selectionStart());
}

void RichTextBox::setSelLength(std::int32_t length)
{
    const ExactNearCaret exact(*d->edit);
    QTextCursor cursor = d->cursor();
    const int from = cursor.selectionStart();
    const long long end = static_cast<long long>(d->offsets->offsetOf(from)) + std::max(length, 0);
    cursor.setPosition(from);
    // A selection that ends where a picture stands takes it in: the picture has no width in
    // Text, and the selection of all of Text is all of the document.
    const auto side =
        length > 0 ? TextOffsets::Side::AfterPictures : TextOffsets::Side::BeforePictures;
    cursor.setPosition(d->offsets->positionOf(end, side), QTextCursor::KeepAnchor);
    d->edit->setTextCursor(cursor);
}

StyleState RichTextBox::SelBold() const
{
    return selectionStyle(d->cursor(), CharStyle::Bold);
}

SelectionStyles RichTextBox::SelStyles() const
{
    const QTextCursor cursor = d->cursor();
    // With nothing selected the reading is the caret's format alone: cheap, and it changes
    // without the document changing.
    if (!cursor.hasSelection())
        return selectionStyles(cursor);
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const QFont font = d->doc().defaultFont();
    const std::optional<Private::StylesMemo> &memo = d->styles;
    if (memo && memo->edits == d->edits && memo->from == from && memo->to == to &&
        memo->font == font)
        return memo->styles;
    const SelectionStyles styles = selectionStyles(cursor);
    d->styles = Private::StylesMemo{d->edits, from, to, font, styles};
    return styles;
}

StyleState RichTextBox::SelItalic() const
{
    return selectionStyle(d->cursor(), CharStyle::Italic);
}

StyleState RichTextBox::SelUnderline() const
{
    return selectionStyle(d->cursor(), CharStyle::Underline);
}

void RichTextBox::mergeSelectionFormat(const QTextCharFormat &format)
{
    QuietChanges quiet(*d);
    d->edit->mergeCurrentCharFormat(format);
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelStrikeThru(bool on)
{
    QTextCharFormat format;
    format.setFontStrikeOut(on);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelColor(std::uint32_t color)
{
    QTextCharFormat format;
    format.setForeground(colorFromRef(color));
    mergeSelectionFormat(format);
}

void RichTextBox::setSelFontName(const QString &name)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{name});
    mergeSelectionFormat(format);
}

void RichTextBox::setSelFontSize(float points)
{
    if (!(points > 0))
        return; // a font has no size of zero or less; leave the text as it is
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeSelectionFormat(format);
}

void RichTextBox::asOneUndoStep(const std::function<void()> &writes)
{
    QTextCursor step(&d->doc());
    step.beginEditBlock();
    const auto end = qScopeGuard([&] { step.endEditBlock(); });
    writes();
}

void RichTextBox::replaceDocument(std::unique_ptr<QTextDocument> document)
{
    QuietChanges quiet(*d);
    document->setDefaultFont(d->edit->font());
    QTextDocument *previous = &d->doc();
    // The first document belongs to QTextEdit, which deletes it itself; later ones are ours.
    const bool ours = previous->parent() == d->edit;
    QObject::disconnect(d->changes);
    d->offsets.reset();
    document->setParent(d->edit);
    installLayout(*document);
    d->edit->setDocument(document.release());
    if (ours)
        delete previous;
    watchDocument();
}

FileSystem &RichTextBox::Private::fileSystem() const
{
    return files ? *files : FileSystem::disk();
}

bool RichTextBox::LoadFile(const QString &path)
{
    // A large file takes a while to read and lay out, and the window cannot answer
    // meanwhile: the cursor shows that it is busy, until the load ends either way.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // Read in full first: a failure leaves the shown document as it was.
    bool exact = true;
    replaceDocument(readDocumentFile(d->fileSystem(), path, &exact));
    emit Change();
    return exact;
}

void RichTextBox::SaveFile(const QString &path)
{
    d->fileSystem().replaceAtomically(path, rtf::writeRtf(d->doc()));
}

void RichTextBox::SelPrint(QPagedPaintDevice &printer)
{
    printAsShown(d->doc(), d->cursor(), printer);
}

void RichTextBox::SetFocus()
{
    d->edit->setFocus(Qt::OtherFocusReason);
}

void RichTextBox::setScreenReaderName(const QString &name)
{
    d->edit->setAccessibleName(name);
}

void RichTextBox::setWordWrap(bool on)
{
    d->edit->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void RichTextBox::setBackColor(std::uint32_t color)
{
    QPalette palette = d->edit->palette();
    palette.setColor(QPalette::Base, colorFromRef(color));
    d->edit->setPalette(palette);
}

void RichTextBox::setFileSystem(FileSystem &files)
{
    d->files = &files;
}

const QTextDocument &RichTextBox::document() const
{
    return d->doc();
}

bool RichTextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != d->edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Leave these keys to the window's shortcuts.
        auto *key = static_cast<QKeyEvent *>(event);
        if (isClipboardKey(*key)) {
            key->ignore();
            return true;
        }
        if (historyKey(*key) != History::None) {
            key->accept(); // the control's own keys
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        // Reached only when no enabled shortcut took the key: then it does nothing at all.
        // Backtab would move the focus out of the control.
        auto *key = static_cast<QKeyEvent *>(event);
        if (isClipboardKey(*key) || isBacktab(*key)) {
            key->accept();
            return true;
        }
        const History history = historyKey(*key);
        if (history == History::None)
            break;
        const ExactNearCaret exact(*d->edit);
        if (history == History::Undo)
            d->edit->undo();
        else
            d->edit->redo();
        return true;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            emit KeyUp(keyCode(key->key(), key->modifiers()),
                       shiftState(heldAfterRelease(key->key(), key->modifiers())));
        break;
    }
    case QEvent::FocusOut:
        // Alt released alone hands the focus to the menu bar, which then takes the release
        // itself: the focus leaving for the menu bar with no menu open is that release (an
        // access key such as Alt+E opens its menu first).
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason &&
            !QApplication::activePopupWidget())
            emit KeyUp(keyCode(Qt::Key_Alt, Qt::NoModifier),
                       shiftState(heldAfterRelease(Qt::Key_Alt, Qt::AltModifier)));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tarvex
