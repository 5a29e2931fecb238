#pragma once

#include <QString>

namespace tarvex {

class MessageBoxes;
class RuntimeFailure;

// The message for a file failure that has no message of its own in the file error table (a
// full disk, a file that is no document, any other system error), so that no such failure
// passes in silence: one OK box with a warning icon and the default title, naming the file
// and giving the system's reason.
void showFileFailure(MessageBoxes &messages, const RuntimeFailure &failure,
                     const QString &fileName);

// The text of that box.
QString fileFailureText(const RuntimeFailure &failure, const QString &fileName);

} // namespace tarvex
