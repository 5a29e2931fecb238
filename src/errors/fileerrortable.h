#pragma once

#include "platform/failures/runtimefailure.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace tarvex {

class MessageBoxes;

// What an answer to a file error message means for the command whose step failed.
enum class AnswerMeaning
{
    RetryStep,    // run the failed step again
    ContinueNext, // go on with the step after the failed one
    RunOpen,      // run the toolbar's Open command anew; the failed command then ends
    End           // end the command
};

// The places that show the table's messages; each uses only some of the rows.
enum class TableUser
{
    Open,
    Save,
    Reporter
};

// One row of the file error table: the message, its box style and the meaning of each
// answer. An answer the row does not list ends the command.
struct FileErrorRow
{
    FileErrorCode code;
    QString text;
    int style;
    std::vector<std::pair<int, AnswerMeaning>> answers;
    std::vector<TableUser> users;

    AnswerMeaning meaningOf(int answer) const;
    bool usedBy(TableUser user) const;
};

// The five rows, in code order.
const std::vector<FileErrorRow> &fileErrorTable();

// The 16-bit code of a failure number, or nothing when the number does not fit in 16 bits
// (such a number has no row: narrowing it would only pick a row by accident).
std::optional<std::int16_t> narrowedCode(std::int32_t number);

// The row for a failure number as the user sees it, or null when the table has no row for
// the number or the user does not show that row.
const FileErrorRow *fileErrorRow(std::int32_t number, TableUser user);

// Shows the row's message box and returns what the answer means.
AnswerMeaning askFileError(MessageBoxes &messages, const FileErrorRow &row);

} // namespace tarvex
