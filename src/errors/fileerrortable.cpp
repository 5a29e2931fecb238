/*
 * Turns a failure number into a message, and the user's answer into what the command does next. A
 * caller looks up its row with fileErrorRow, which narrows the number, finds the code and checks
 * that this caller shows that row. It then hands the row to askFileError, which shows the box and
 * translates the button pressed. A null row means that the table has no message for this caller,
 * so the caller has to deal with the failure itself.
 */
#include "errors/fileerrortable.h"

#include "platform/services/messagebox.h"

#include <algorithm>
#include <limits>

namespace tarvex {

namespace {

constexpr int RetryCancelWarning = MsgStyle::RetryCancel + MsgStyle::Exclamation;
constexpr int YesNoCancelWarning = MsgStyle::YesNoCancel + MsgStyle::Exclamation;
constexpr int OkWarning = MsgStyle::OkOnly + MsgStyle::Exclamation;

} // namespace

AnswerMeaning FileErrorRow::meaningOf(int answer) const
{
    const auto found = std::find_if(answers.begin(), answers.end(),
                                    [answer](const auto &entry) { return entry.first == answer; });
    return found == answers.end() ? AnswerMeaning::End : found->second;
}

bool FileErrorRow::usedBy(TableUser user) const
{
    return std::find(users.begin(), users.end(), user) != users.end();
}

const std::vector<FileErrorRow> &fileErrorTable()
{
    using enum AnswerMeaning;
    using enum TableUser;
    // Built once, on the first call. fileErrorRow hands out addresses of these rows, so the table
    // has to stay static and unchanged.
    static const std::vector<FileErrorRow> table = {
        {FileErrorCode::BadFileName,
         QStringLiteral("You used invalid characters in your filename.  Please use only letters "
                        "and numbers(Must start with a letter."),
         RetryCancelWarning,
         {{MsgAnswer::Retry, RetryStep}, {MsgAnswer::Cancel, End}},
         {Save, Reporter}},
        {FileErrorCode::FileNotFound,
         QStringLiteral("The specified file was not found!"),
         RetryCancelWarning,
         {{MsgAnswer::Retry, RunOpen}, {MsgAnswer::Cancel, End}},
         {Open, Reporter}},
        {FileErrorCode::FileAlreadyExists,
         QStringLiteral("The specified file already exists... Are you sure you want to "
                        "overwrite it?"),
         YesNoCancelWarning,
         {{MsgAnswer::Yes, ContinueNext}, {MsgAnswer::No, End}, {MsgAnswer::Cancel, End}},
         {Save, Reporter}},
        {FileErrorCode::DiskNotReady,
         QStringLiteral("Hmmm... the specified drive isn't responding. Verify that there is "
                        "actually a diskette inserted!"),
         RetryCancelWarning,
         {{MsgAnswer::Retry, RetryStep}, {MsgAnswer::Cancel, End}},
         {Save, Reporter}},
        {FileErrorCode::InvalidMediaType,
         QStringLiteral("Not able to write to specified media... Verify that you aren't "
                        "attempting to save to a CD-Rom, or other Read-Only device."),
         OkWarning,
         {{MsgAnswer::Ok, End}},
         {Save, Reporter}},
    };
    return table;
}

std::optional<std::int16_t> narrowedCode(std::int32_t number)
{
    // The range is tested before the cast: 65589 is 65536 + 53, so narrowing it would give 53 and
    // show the message for a missing file.
    if (number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(number);
}

const FileErrorRow *fileErrorRow(std::int32_t number, TableUser user)
{
    const std::optional<std::int16_t> code = narrowedCode(number);
    if (!code)
        return nullptr;
    for (const FileErrorRow &row : fileErrorTable()) {
        // Each code has one row, so the first match settles the search: FileNotFound looked up for
        // Save gives null, as that row lists only Open and Reporter.
        if (static_cast<std::int16_t>(row.code) == *code)
            return row.usedBy(user) ? &row : nullptr;
    }
    return nullptr;
}

AnswerMeaning askFileError(MessageBoxes &messages, const FileErrorRow &row)
{
    return row.meaningOf(messages.show(row.text, row.style));
}

} // namespace tarvex
