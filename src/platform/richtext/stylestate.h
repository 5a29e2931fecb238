#pragma once

namespace tarvex {

// A character style read over a selection: all of it has the style, none of it, or
// part of it. Mixed equals neither True nor False.
enum class StyleState
{
    False,
    True,
    Mixed
};

// Bold, italic and underline read over one selection.
struct SelectionStyles
{
    StyleState bold = StyleState::False;
    StyleState italic = StyleState::False;
    StyleState underline = StyleState::False;

    friend bool operator==(const SelectionStyles &, const SelectionStyles &) = default;
};

} // namespace tarvex
