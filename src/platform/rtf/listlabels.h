#pragma once

#include <QString>
#include <QStringView>
#include <QTextListFormat>

#include <optional>

namespace tarvex::rtf {

// The labels Qt gives the items of a numbered list, made from the item's number instead of
// a search for the item in its list: decimal, letters ("a".."z", "aa"...) and roman numbers
// below 4000, between the list's prefix and suffix, in the order of the paragraph's
// direction. For other styles and numbers, exact() is false and the list must number them.
class NumberedLabels
{
public:
    explicit NumberedLabels(const QTextListFormat &format);

    bool exact(int item) const;
    // The label of the item-th item, from 1.
    QString label(int item, Qt::LayoutDirection direction) const;
    // The same, in place of what out held, without new memory where out has room.
    void label(int item, Qt::LayoutDirection direction, QString &out) const;

private:
    QTextListFormat::Style m_style;
    QString m_prefix;
    QString m_suffix = QStringLiteral(".");
};

// Where neither a paragraph nor its document sets a direction, Qt orders a list label by the
// first character of the paragraph with a direction of its own, left to right where there is
// none. This is that character's direction, for one fragment's text (a pair of surrogates
// split between fragments stands for no character).
std::optional<Qt::LayoutDirection> strongDirection(QStringView text);

} // namespace tarvex::rtf
