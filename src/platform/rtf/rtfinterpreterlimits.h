// Limits the RTF reader's destinations share.
#pragma once

namespace tarvex::rtf::internal {

constexpr int maxIndentTwips = 31680; // 22 inches, wider than any page

} // namespace tarvex::rtf::internal
