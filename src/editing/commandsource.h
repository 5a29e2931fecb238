#pragma once

namespace tarvex {

// Where a command was chosen. A toolbar button gives the focus back to the editor when it
// is done; a menu item leaves the focus where it is, and the Cut and Copy items do nothing
// without a selection.
enum class From
{
    Button,
    MenuItem
};

} // namespace tarvex
