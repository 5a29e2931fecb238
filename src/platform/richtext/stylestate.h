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

} // namespace tarvex
